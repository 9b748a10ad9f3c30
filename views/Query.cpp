#include "Query.h"

#include <cstdint>
#include <vector>

#include "CellFormat.h"
#include "GridOperations.h"
#include "table/ParallelScan.h"
#include "table/TextSearch.h"

namespace tabulon {

namespace {

constexpr std::size_t kQueryRows = 25;

}  // namespace

bool ListMatchingRecords(Grid& grid, TableSource source, std::string_view criteria,
                         Reporter& reporter, const ScanPlan& plan) {
    const TextSearch search(criteria);
    {
        WaitCursor waitCursor(reporter);
        std::optional<ClassicTable> table = LoadRecordListing(grid, std::move(source), reporter);
        if (!table) {
            return false;
        }

        // Each chunk finds its own first matches, no more than the listing
        // holds; taken in file order, the first 25 of the table are certain
        // once they are taken, and the chunks after them are not searched.
        CellSlots cells;
        std::size_t listed = 0;
        ParallelScan(*table, plan)
            .Run<std::vector<std::size_t>>(
                [&search](const RecordChunk& chunk, std::vector<std::size_t>& matches) {
                    matches.clear();
                    for (std::size_t i = search.FindRecord(chunk.bytes, chunk.count, chunk.length);
                         i < chunk.count && matches.size() < kQueryRows;
                         i = search.FindRecord(chunk.bytes, chunk.count, chunk.length, i + 1)) {
                        matches.push_back(i);
                    }
                },
                [&](const RecordChunk& chunk, const std::vector<std::size_t>& matches) {
                    for (std::size_t i = 0; i < matches.size() && listed < kQueryRows; ++i) {
                        const std::int64_t index =
                            chunk.first + static_cast<std::int64_t>(matches[i]);
                        InsertRecordRowAtTop(grid, FormatCell("%5ld", static_cast<long>(index)),
                                             chunk.Record(matches[i]), *table, cells);
                        ++listed;
                    }
                    return listed < kQueryRows;
                });
    }
    FinishGrid(grid);
    return true;
}

}  // namespace tabulon
