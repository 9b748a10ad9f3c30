#pragma once

#include <cstddef>
#include <cstdint>

namespace tabulon {

// How a scan cuts a table's records into chunks and how many threads work on
// them. Chunks are the unit of reading, of working in parallel and of handing
// results on in file order; tests make them small to reach their edges.
struct ScanPlan {
    // A chunk holds as many whole records as fit in this many bytes, at least
    // one and at most kMostRecordsPerChunk.
    std::size_t chunkBytes;
    // The threads that read and work on the chunks, the calling thread among
    // them, which also takes their results; with one, it does it all.
    unsigned threads;

    // What a scan keeps per record of a chunk (an exported row's place, say)
    // stays small when records are.
    static constexpr std::int64_t kMostRecordsPerChunk = 16384;

    // Chunks of 512 KiB, which stay in the processor's cache from their read
    // to their use and take few wake-ups to hand on, and a thread for each
    // processor this process may run on, up to eight: more gained nothing
    // measurable (the memory's speed and the one writer of an export are the
    // limits) and would hold more chunks.
    static ScanPlan ForThisMachine();
    // For work that makes rows several times longer than their records
    // (records' JSON lines and CSV): the processor is the limit, not the
    // memory, so a thread for each processor up to sixteen makes them, and
    // the calling thread, busy writing them, comes on top; chunks of 32 KiB,
    // so that the rows made from the chunks in hand stay in the cache and a
    // few megabytes whatever the table's size.
    static ScanPlan ForMakingRows();
    // For counting every value of the records (a profile): the processor
    // and the memory's latency are the limits, so a thread for each
    // processor up to sixteen, and the calling thread on top; chunks of 512
    // KiB, each handing its counts over in one go.
    static ScanPlan ForCounting();

    std::int64_t RecordsPerChunk(std::size_t recordLength) const;
};

}  // namespace tabulon
