#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RowFormats.h"
#include "records/RecordList.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/Progress.h"
#include "table/Table.h"

namespace tabulon::writers {

// How saving rows ended, and what to tell the user of it.
struct RowsExportOutcome {
    enum class End { Saved, Stopped, NotCreated, NotWritten, NotRead };
    End end = End::Saved;
    std::int64_t rows = 0;      // rows written
    std::int64_t cutTexts = 0;  // workbook texts longer than a cell holds, cut to fit
    // What failed, or that texts were cut; empty when there is nothing to say.
    std::string message;

    explicit operator bool() const { return end == End::Saved; }
    static RowsExportOutcome Ended(End end, std::int64_t rows, std::string message);
};

// Writes the whole of out to descriptor and empties it; false when the file
// would not take it.
bool WriteAll(int descriptor, std::string& out);
// What to tell of the texts a workbook cut to fit its cells; empty for none.
std::string CutTextsMessage(std::int64_t cut);

// Writes the records listed (every whole record in file order when records
// is null), in their order, each with the values of columns in their order,
// texts decoded from codePage, into a file at path: a text form exactly as
// records writes it, or a workbook as RowsWorkbook writes it, named after the
// table. The file
// replaces one at path only once it is complete: a failure or a stop leaves an
// earlier file as it was. The progress hears how many rows are written of how
// many, and has the last word before the file is put in place.
RowsExportOutcome ExportRows(const Table& table, const std::vector<const Column*>& columns,
                             const records::RecordList* records, RowFormat format,
                             const std::string& path, const CodePageInfo& codePage,
                             const Progress& progress);

}  // namespace tabulon::writers
