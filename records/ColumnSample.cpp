/*
 * Picks a few stretches of a table's records and makes their fields into the cells shown, so that
 * widths are measured without a full read. SampleRows takes its ranges from SampledRanges, scans
 * them in turn and decodes the requested columns of each record, so the rows come in file order.
 */
#include "ColumnSample.h"

#include <algorithm>

#include "table/FieldType.h"
#include "table/RecordScan.h"

namespace tabulon::records {

namespace {

constexpr std::int64_t kScreenRecords = 40;
constexpr std::int64_t kRunsBetween = 4;
constexpr std::int64_t kRunRecords = 8;

}  // namespace

std::vector<RecordRange> SampledRanges(std::int64_t recordCount) {
    constexpr std::int64_t kAll = 2 * kScreenRecords + kRunsBetween * kRunRecords;
    // Up to 112 records the screens and runs would meet or overlap, so one range takes them all; a
    // negative count gives an empty range.
    if (recordCount <= kAll) {
        return {{0, std::max<std::int64_t>(recordCount, 0)}};
    }
    std::vector<RecordRange> ranges{{0, kScreenRecords}};
    // The records between the screens that no run takes, spread around the runs.
    const std::int64_t gaps = recordCount - kAll;
    for (std::int64_t run = 1; run <= kRunsBetween; ++run) {
        // Multiplying before dividing keeps rounding from adding up: of 1112 records, gaps is
        // 1000, the runs start at 240, 448, 656 and 864, and the last screen at 1072.
        const std::int64_t first =
            kScreenRecords + (run - 1) * kRunRecords + gaps * run / (kRunsBetween + 1);
        ranges.emplace_back(first, first + kRunRecords);
    }
    ranges.emplace_back(recordCount - kScreenRecords, recordCount);
    return ranges;
}

std::vector<std::vector<DisplayCell>> SampleRows(const Table& table,
                                                 const std::vector<const Column*>& columns,
                                                 std::int64_t recordCount,
                                                 const TextDecoder& decoder) {
    std::vector<std::vector<DisplayCell>> rows;
    // A memo is measured by what its cell shows, never read whole.
    DecodeContext context = table.Decoding();
    context.memoBytes = kMemoBytesShown;
    for (const RecordRange& range : SampledRanges(recordCount)) {
        RecordScanner scan(table, range.first, range.second);
        while (const std::optional<Record> record = scan.Next()) {
            std::vector<DisplayCell>& row = rows.emplace_back();
            row.reserve(columns.size());
            for (const Column* column : columns) {
                row.push_back(
                    ToDisplayCell(DecodeField(*column, record->bytes, context), *column, decoder));
            }
        }
    }
    return rows;
}

}  // namespace tabulon::records
