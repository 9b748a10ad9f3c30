#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "ScanPlan.h"
#include "Table.h"

namespace tabulon {

// Records first to first + count - 1 of a table, as one read gave them, back
// to back. fileEnded: the file ended (or could not be read on) within the
// part, so no record follows it.
struct RecordPart {
    std::int64_t first;
    std::size_t count;
    std::size_t length;
    const char* bytes;
    bool fileEnded;

    std::string_view Record(std::size_t i) const { return {bytes + i * length, length}; }
};

// Reads a table's records (the header's count, or those the file holds whole)
// in parts on the plan's threads, each part with one read into storage of its
// own, and hands the parts on in file order. The Query, the exports and the
// browse filter share it: the work on a part runs on the threads, in parallel;
// taking a part's result runs on the calling thread, in order, and decides
// whether the scan goes on.
class ParallelScan {
public:
    ParallelScan(const Table& table, const ScanPlan& plan);

    // work(part, result) runs on a scan thread and fills result from the
    // part; take(part, result) runs on the calling thread, part by part in
    // file order, and returns false to end the scan, after which no later part
    // is taken and the threads stop. The part whose read the file ended is the
    // last taken. Results are made once per slot and reused from part to part;
    // parts and results are held for at most two parts more than there are
    // threads. work must only read what the threads share.
    template <typename Result, typename Work, typename Take>
    void Run(Work&& work, Take&& take) {
        std::vector<Result> results(SlotCount());
        RunSlots(
            [&](std::size_t slot, const RecordPart& part) { work(part, results[slot]); },
            [&](std::size_t slot, const RecordPart& part) { return take(part, results[slot]); });
    }

private:
    std::size_t SlotCount() const;
    void RunSlots(const std::function<void(std::size_t, const RecordPart&)>& work,
                  const std::function<bool(std::size_t, const RecordPart&)>& take);

    const Table& m_table;
    std::size_t m_recordLength;
    std::int64_t m_recordsPerPart;
    std::int64_t m_records;
    std::int64_t m_parts;
    unsigned m_threads;
};

}  // namespace tabulon
