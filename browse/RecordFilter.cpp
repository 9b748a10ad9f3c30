#include "RecordFilter.h"

#include <chrono>

#include "RecordScan.h"

namespace tabulon::browse {

namespace {

// Matches go to the window in batches large enough to cost it little, and at
// least every 50 ms while any wait, so that rows appear as they are found.
constexpr std::size_t kBatchSize = 4096;
constexpr auto kBatchInterval = std::chrono::milliseconds(50);
constexpr std::int64_t kProgressInterval = 1 << 16;
// How often the clock is read: rarely enough to cost nothing.
constexpr std::int64_t kClockInterval = 256;

}  // namespace

bool FilterRecords(const Table& table, const RowFilter& filter, const JobProgress& progress,
                   const std::function<void(RecordList batch)>& found) {
    using Clock = std::chrono::steady_clock;
    const std::int64_t total = table.WholeRecordCount();
    RecordScanner scan(table, 0, total);
    RecordList batch;
    Clock::time_point handedOver = Clock::now();
    const auto handOver = [&] {
        if (!batch.empty()) {
            found(std::move(batch));
            batch = RecordList();
        }
        handedOver = Clock::now();
    };
    while (const std::optional<Record> record = scan.Next()) {
        if (record->index % kProgressInterval == 0 && !progress(record->index, total)) {
            return false;
        }
        if (filter.Matches(record->bytes)) {
            batch.push_back(static_cast<std::uint32_t>(record->index));
        }
        if (batch.size() >= kBatchSize || (record->index % kClockInterval == 0 && !batch.empty() &&
                                           Clock::now() - handedOver >= kBatchInterval)) {
            handOver();
        }
    }
    handOver();
    return true;
}

}  // namespace tabulon::browse
