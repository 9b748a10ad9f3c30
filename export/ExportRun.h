#pragma once

#include <optional>
#include <string>

#include "ExportWriters.h"
#include "RowSelection.h"
#include "StagedFile.h"
#include "TextFormat.h"
#include "table/Progress.h"
#include "table/RecordScan.h"
#include "table/Reporter.h"
#include "table/Table.h"
#include "table/TableSource.h"

namespace tabulon::writers {

// The steps every writer shares, in their order: the wait cursor goes on, the
// output is created, the table is checked and opened, then the output checked,
// then the table's header and descriptors read; the records are written; the
// output is put in place.

struct OutputMessages {
    const char* notCreated;
    const char* notWritten;
};

// One format's writing, driven by RunExport: the start of the output once the
// table is read, each selected record's cells in file order, then the end.
class ExportSink {
public:
    virtual ~ExportSink() = default;
    // False when the start could not be written; no row follows then.
    virtual bool Begin(const ClassicTable& table, const StagedFile& output,
                       const ExportOptions& options) = 0;
    // False refuses the record, which ends the export as not written.
    virtual bool Row(const CellSlots& cells) = 0;
    // Completes the output (complete: every selected row was written) and
    // gives whether every write worked. Runs also after a stop or a failure,
    // to let go of what Begin took.
    virtual bool End(bool complete) = 0;
};

// The steps every writer shares, in their order: the wait cursor goes on, the
// output is created, the table is checked and opened, then the output checked
// (it was created, so a missing folder shows here, and its target is neither
// the table nor a file read beside it), then the table's header and descriptors
// read; the records are written; the output is put in place unless the table
// was cut short while it was read. Each failure shows its one message: the
// table's, or messages.notCreated or notWritten for the output's. A progress,
// where given, has the last word before the output is put in place, told that
// all records are read: a stop asked for while the output was being completed
// (a workbook takes a while to pack) still leaves an earlier file as it was,
// and shows nothing.
ExportOutcome RunExport(TableSource source, const std::string& outputPath, Reporter& reporter,
                        const ExportOptions& options, const OutputMessages& messages,
                        ExportSink& sink);

// RunExport for a format written as text. With one thread in the options'
// plan the rows are written one by one as the records are scanned: the
// reference that the parallel writing (WriteTextInChunks) matches byte for
// byte, reports to the progress included.
ExportOutcome RunTextExport(TableSource source, const std::string& outputPath, Reporter& reporter,
                            const ExportOptions& options, const OutputMessages& messages,
                            const TextFormat& format);

// How a scan of the selected records ended.
enum class ScanEnd {
    Complete,  // every selected record was handed over
    Refused,   // consume refused one
    Stopped,   // the progress asked to stop
};

// How many records are read between two reports to the progress: often
// enough that a stop is felt at once, rarely enough to cost nothing.
constexpr std::int32_t kProgressInterval = 256;

// Hands the cells of each selected record to consume, in file order, until the
// header's record count (a signed count: 0 or less selects none), the end of
// the file or the selection's limit. Deleted records are selected like any
// other. consume returns false to refuse a record, which ends the scan. A
// progress, where given, hears every kProgressInterval records read, selected
// or not, and may stop the scan.
template <typename Consume>
ScanEnd ScanSelectedRecords(const ClassicTable& table, const RowSelection& rows,
                            const Progress& progress, Consume&& consume) {
    RecordScanner scan(table);
    CellSlots cells;
    const std::int32_t recordCount = table.Header().recordCount;
    std::int32_t written = 0;
    for (std::int32_t i = 0; i < recordCount && !rows.IsFull(written); ++i) {
        if (progress && i % kProgressInterval == 0 && !progress(i, recordCount)) {
            return ScanEnd::Stopped;
        }
        const std::optional<Record> record = scan.Next();
        if (!record) {
            break;
        }
        if (!rows.Matches(record->Text())) {
            continue;
        }
        SplitRecordCells(record->bytes, table.FieldSpans(), cells);
        if (!consume(cells)) {
            return ScanEnd::Refused;
        }
        ++written;
    }
    return ScanEnd::Complete;
}

}  // namespace tabulon::writers
