#include "ParallelTextExport.h"

#include "WriteBehind.h"
#include "table/ParallelScan.h"

namespace tabulon::writers {

namespace {

// One chunk's rows, formatted as if every record before the chunk had been
// written: exactly so when every record is selected.
struct ChunkRows {
    TextModeOutput out;
    CellSlots cells;
    std::size_t rows = 0;
    // Under a limit to the rows, where each row starts in out and its record,
    // to cut the chunk at the limit and to renumber its rows.
    std::vector<std::size_t> starts;
    std::vector<std::int64_t> records;
};

void WriteAll(WriteBehind& file, TextModeOutput& out) {
    file.Write(std::string_view(out.Data(), out.Size()));
}

}  // namespace

ScanEnd WriteTextInChunks(const ClassicTable& table, const ExportOptions& options,
                          const TextFormat& format, int descriptor, bool& written) {
    WriteBehind file(descriptor);
    TextModeOutput head;
    format.WriteHead(head, table);
    WriteAll(file, head);

    const RowSelection& selection = options.rows;
    const TextSearch& search = selection.Search();
    const std::int32_t recordCount = table.Header().recordCount;
    const std::int64_t mostRowsInChunk = selection.RowsLeft(0);
    ScanEnd end = ScanEnd::Complete;
    std::int32_t rowsWritten = 0;
    // The one-core scan reports before reading each record whose number is a
    // multiple of the interval, up to the first record it does not read.
    std::int64_t nextReport = 0;
    const auto reportBefore = [&](std::int64_t reached) {
        for (; nextReport < reached && nextReport < recordCount; nextReport += kProgressInterval) {
            if (!options.progress(nextReport, recordCount)) {
                return false;
            }
        }
        return true;
    };
    if (!selection.IsFull(0)) {
        ParallelScan(table, options.plan)
            .Run<ChunkRows>(
                [&](const RecordChunk& chunk, ChunkRows& rows) {
                    rows.out.Clear();
                    rows.rows = 0;
                    rows.starts.clear();
                    rows.records.clear();
                    for (std::size_t i = search.FindRecord(chunk.bytes, chunk.count, chunk.length);
                         i < chunk.count && static_cast<std::int64_t>(rows.rows) < mostRowsInChunk;
                         i = search.FindRecord(chunk.bytes, chunk.count, chunk.length, i + 1)) {
                        if (selection.IsLimited()) {
                            rows.starts.push_back(rows.out.Size());
                            rows.records.push_back(chunk.first + static_cast<std::int64_t>(i));
                        }
                        SplitRecordCells(chunk.Record(i), table.FieldSpans(), rows.cells);
                        format.WriteRow(
                            rows.out, rows.cells,
                            static_cast<std::int32_t>(recordCount - chunk.first -
                                                      static_cast<std::int64_t>(rows.rows)));
                        ++rows.rows;
                    }
                },
                [&](const RecordChunk& chunk, ChunkRows& rows) {
                    std::size_t taken = rows.rows;
                    std::size_t bytes = rows.out.Size();
                    // A record missing from the file is reported before the
                    // scan finds it missing.
                    std::int64_t reached = chunk.first + static_cast<std::int64_t>(chunk.count) +
                                           (chunk.fileEnded ? 1 : 0);
                    const std::int64_t left = selection.RowsLeft(rowsWritten);
                    const bool fills = static_cast<std::int64_t>(taken) >= left;
                    if (fills) {
                        taken = static_cast<std::size_t>(left);
                        reached = rows.records[taken - 1] + 1;
                        bytes = taken < rows.rows ? rows.starts[taken] : bytes;
                    }
                    if (options.progress && !reportBefore(reached)) {
                        end = ScanEnd::Stopped;
                        return false;
                    }
                    // Only a limit leaves records unwritten, and with it
                    // the rows' starts are known.
                    const auto assumed = static_cast<std::int32_t>(recordCount - chunk.first);
                    if (assumed != recordCount - rowsWritten) {
                        format.RenumberRows(rows.out.Data(), rows.starts, taken, assumed,
                                            recordCount - rowsWritten);
                    }
                    file.Write(std::string_view(rows.out.Data(), bytes));
                    rowsWritten += static_cast<std::int32_t>(taken);
                    return !fills;
                });
    }
    if (end == ScanEnd::Complete) {
        TextModeOutput tail;
        format.WriteTail(tail);
        WriteAll(file, tail);
    }
    written = !file.Failed();
    return end;
}

}  // namespace tabulon::writers
