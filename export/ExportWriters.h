#pragma once

#include <string>
#include <utility>

#include "RowSelection.h"
#include "table/CodePage.h"
#include "table/Progress.h"
#include "table/Reporter.h"
#include "table/ScanPlan.h"
#include "table/TableSource.h"

namespace tabulon::writers {

// What the user chose for an export beyond its table and file: the records to
// write, and the code page to read the table's texts in where the format
// needs characters (the spreadsheet; the web page and CSV keep the bytes).
// No code page means the table's own, as detected. A progress, where given,
// hears from the export as it runs (records read of the header's count) and
// may stop it, so a long export can show how far it is and be stopped
// without the writers knowing any window: a stopped export puts nothing in
// place, leaves an earlier file as it was and shows no message, as the user
// asked for it. The web page and CSV are
// formatted in chunks of the table on the plan's threads.
struct ExportOptions {
    ExportOptions(RowSelection rowsToWrite = RowSelection::AllRows(),
                  const CodePageInfo* chosenCodePage = nullptr,
                  Progress exportProgress = {},
                  const ScanPlan& scanPlan = ScanPlan::ForThisMachine())
        : rows(std::move(rowsToWrite)),
          codePage(chosenCodePage),
          progress(std::move(exportProgress)),
          plan(scanPlan) {}

    RowSelection rows;
    const CodePageInfo* codePage;
    Progress progress;
    ScanPlan plan;
};

// How an export ended, and so who was at fault when it failed: the table
// (it could not be opened or read) or the output (it could not be created or
// written). True only when the output is in place.
struct ExportOutcome {
    enum class End { Exported, Stopped, TableFailed, OutputFailed };
    End end;

    operator bool() const { return end == End::Exported; }
};

// The three export writers, shared by the Export dialog and tabulon-cli. Each
// reads its table afresh (or the one the command opened for it), writes the
// selected records to outputPath, replacing a file there only once the whole
// export succeeded, and reports each failure itself in one message. A failed
// or stopped export leaves an earlier file at outputPath as it was.
using ExportWriter = ExportOutcome (*)(TableSource table, const std::string& outputPath,
                                       Reporter& reporter, const ExportOptions& options);

// One HTML page on one line: a heading, a header row of field names, one row
// per record in alternating colours; markup characters escaped.
ExportOutcome ExportToHtml(TableSource table, const std::string& outputPath, Reporter& reporter,
                           const ExportOptions& options = {});

// Comma-delimited lines, CR LF ended: the field names, then one line per record
// of trimmed cells; every item quoted and followed by a comma.
ExportOutcome ExportToCsv(TableSource table, const std::string& outputPath, Reporter& reporter,
                          const ExportOptions& options = {});

// An .xlsx workbook, its sheet named after the table: a bold, frozen header
// row of field names, then one row per record with numbers, dates and
// logicals as such, and texts decoded into UTF-8 from the table's code page as
// the listings detect it (a .cpg file, the language driver, else Windows-1252).
// Records past a sheet's rows go on in sheets "NAME (2)", "NAME (3)" and on,
// each begun with the same header row.
ExportOutcome ExportToExcel(TableSource table, const std::string& outputPath, Reporter& reporter,
                            const ExportOptions& options = {});

}  // namespace tabulon::writers
