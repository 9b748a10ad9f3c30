#include "RecordFilter.h"

#include <chrono>
#include <new>

#include "table/ParallelScan.h"

namespace tabulon::records {

namespace {

// Matches go to the window in batches large enough to cost it little, and at
// least every 50 ms while any wait, so that rows appear as they are found.
constexpr std::size_t kBatchSize = 4096;
constexpr auto kBatchInterval = std::chrono::milliseconds(50);

// The matches of one chunk.
struct ChunkMatches {
    RecordList records;
};

}  // namespace

// The chunks are matched on the machine's cores and their matches taken in
// file order, so the batches keep it.
JobEnd FilterRecords(const Table& table, const RowFilter& filter, const Progress& progress,
                     const std::function<void(RecordList batch)>& found) {
    using Clock = std::chrono::steady_clock;
    const std::int64_t total = table.WholeRecordCount();
    RecordList batch;
    Clock::time_point handedOver = Clock::now();
    const auto handOver = [&] {
        if (!batch.empty()) {
            found(std::move(batch));
            batch = RecordList();
        }
        handedOver = Clock::now();
    };
    bool stopped = !progress(0, total);
    if (stopped) {
        return JobEnd::Stopped;
    }
    try {
        ParallelScan scan(table, ScanPlan::ForThisMachine());
        scan.Run<ChunkMatches>(
            [&filter](const RecordChunk& chunk, ChunkMatches& result) {
                result.records.clear();
                for (std::size_t i = 0; i < chunk.count; ++i) {
                    if (filter.Matches(chunk.Record(i))) {
                        result.records.push_back(static_cast<std::uint32_t>(chunk.first) +
                                                 static_cast<std::uint32_t>(i));
                    }
                }
            },
            [&](const RecordChunk& chunk, const ChunkMatches& result) {
                for (const std::uint32_t record : result.records) {
                    batch.push_back(record);
                    if (batch.size() == kBatchSize) {
                        handOver();
                    }
                }
                if (Clock::now() - handedOver >= kBatchInterval) {
                    handOver();
                }
                stopped = !progress(chunk.first + static_cast<std::int64_t>(chunk.count), total);
                return !stopped;
            });
        if (stopped) {
            return JobEnd::Stopped;
        }
        handOver();
    } catch (const std::bad_alloc&) {
        return JobEnd::OutOfMemory;
    }
    return JobEnd::Done;
}

}  // namespace tabulon::records
