#pragma once

#include <optional>
#include <string>

#include "ExportProgress.h"
#include "ExportWriters.h"
#include "RecordScan.h"
#include "Reporter.h"
#include "RowSelection.h"
#include "StagedFile.h"
#include "Table.h"
#include "TableSource.h"

namespace tabulon::writers {

// The steps every writer shares, in their order: the wait cursor goes on, the
// output is created, the table is checked and opened, then the output checked,
// then the table's header and descriptors read; the records are written; the
// output is put in place.

struct OutputMessages {
    const char* notCreated;
    const char* notWritten;
};

// The table an export reads, or, when none, whose failure ended the export.
struct ExportTable {
    std::optional<Table> table;
    ExportOutcome failure;
};

// From the path check to the descriptors, with the check of the output between
// the open and the header: it was created (it was tried before, so a missing
// folder shows here) and its target is not the table. Every failure has shown
// its one message.
ExportTable OpenExportTable(TableSource source, const StagedFile& output,
                            const OutputMessages& messages, Reporter& reporter);

// Puts a fully written output in place; written is whether every write worked.
// A failure shows notWritten and leaves the target as it was. A progress, where
// given, has the last word first, told that all recordCount records are read:
// a stop asked for while the output was being completed (a workbook takes a
// while to pack) still leaves the target as it was, and shows nothing.
ExportOutcome FinishExport(bool written, StagedFile& output, const OutputMessages& messages,
                           Reporter& reporter, ExportProgress* progress, std::int32_t recordCount);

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
ScanEnd ScanSelectedRecords(const Table& table, const RowSelection& rows, ExportProgress* progress,
                            Consume&& consume) {
    RecordScanner scan(table);
    CellSlots cells;
    const std::int32_t recordCount = table.Header().recordCount;
    std::int32_t written = 0;
    for (std::int32_t i = 0; i < recordCount && !rows.IsFull(written); ++i) {
        if (progress && i % kProgressInterval == 0 && !progress->Continue(i, recordCount)) {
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
