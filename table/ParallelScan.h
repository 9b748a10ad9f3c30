#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "ScanPlan.h"
#include "Table.h"

namespace tabulon {

// Records first to first + count - 1 of a table, as one read gave them, back
// to back. fileEnded: the file ended (or could not be read on) within the
// chunk, so no record follows it; so does a record length of 0, whose table
// holds no record.
struct RecordChunk {
    std::int64_t first;
    std::size_t count;
    std::size_t length;
    const char* bytes;
    bool fileEnded;

    std::string_view Record(std::size_t i) const { return {bytes + i * length, length}; }
};

// Reads a table's records from first up to (not including) end (the header's
// count, or those the file holds whole, when it comes sooner) in chunks on the
// plan's threads, each chunk with one read into storage of its own, and hands
// the chunks on in file order. The Query, the exports, the check, records and
// the browse filter share it: the work on a chunk runs on the threads, in
// parallel; taking a chunk's result runs on the calling thread, in order, and
// decides whether the scan goes on. A file that ends sooner than it did when
// opened ends the chunks too, and the table's CutShortWhileRead then says so.
// Each use says in its plan how large its chunks are and how many threads
// work on them.
class ParallelScan {
public:
    ParallelScan(const TableRecords& table, const ScanPlan& plan, std::int64_t first = 0,
                 std::int64_t end = std::numeric_limits<std::int64_t>::max());

    // work(chunk, result) runs on a scan thread and fills result from the
    // chunk; take(chunk, result) runs on the calling thread, chunk by chunk in
    // file order, and returns false to end the scan, after which no later chunk
    // is taken and the threads stop. The chunk whose read the file ended is the
    // last taken. Results are made once per slot and reused from chunk to chunk;
    // chunks and results are held for at most two chunks more than there are
    // threads. work must only read what the threads share.
    //
    // work may call AwaitTurn to do part of its chunk's taking early, in
    // file order, before the chunk is done (write out what a long value made
    // so far, say, so that the chunk's result need not hold it whole).
    template <typename Result, typename Work, typename Take>
    void Run(Work&& work, Take&& take) {
        struct Nothing {};
        RunKeeping<Result, Nothing>(
            [&](const RecordChunk& chunk, Result& result, Nothing&) { work(chunk, result); },
            std::forward<Take>(take));
    }

    // As Run, with what a thread keeps from chunk to chunk for its work
    // (decoders, say, whose storage then stays in its processor's cache, where
    // a result goes from thread to thread): work(chunk, result, kept), Kept
    // made once per thread.
    template <typename Result, typename Kept, typename Work, typename Take>
    void RunKeeping(Work&& work, Take&& take) {
        std::vector<OwnLine<Result>> results(SlotCount());
        std::vector<OwnLine<Kept>> kept(m_threads);
        RunSlots(
            [&](unsigned thread, std::size_t slot, const RecordChunk& chunk) {
                work(chunk, results[slot].value, kept[thread].value);
            },
            [&](std::size_t slot, const RecordChunk& chunk) {
                return take(chunk, results[slot].value);
            });
    }

    // From work on chunk: waits until every chunk before it has been taken;
    // false, at once, when the scan has ended, and work should then stop.
    // The chunk's own taking follows only when work returns, so what work
    // does from here on comes between the two in file order.
    bool AwaitTurn(const RecordChunk& chunk);

private:
    // Slots' results and threads' kept state are written by different threads
    // at once: side by side in one cache line, every write would take the
    // line from the others (records ran at half speed so, as the stack's
    // alignment put them).
    template <typename T>
    struct alignas(64) OwnLine {
        T value;
    };

    std::size_t SlotCount() const;
    // work(thread, slot, chunk), the calling thread numbered 0.
    void RunSlots(const std::function<void(unsigned, std::size_t, const RecordChunk&)>& work,
                  const std::function<bool(std::size_t, const RecordChunk&)>& take);

    const TableRecords& m_table;
    std::size_t m_recordLength;
    std::int64_t m_recordsPerChunk;
    std::int64_t m_first;
    std::int64_t m_records;  // from m_first on
    std::int64_t m_chunks;
    unsigned m_threads;

    // While the threads run: the lock that orders making and taking, and
    // how far the taking has come.
    std::mutex m_lock;
    std::condition_variable m_turn;
    std::int64_t m_taken = 0;  // chunks taken
    bool m_ended = false;
    unsigned m_turnsAwaited = 0;
};

}  // namespace tabulon
