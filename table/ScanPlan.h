#pragma once

#include <cstddef>
#include <cstdint>

namespace tabulon {

// How a scan cuts a table's records into parts and how many threads work on
// them. Parts are the unit of reading, of working in parallel and of handing
// results on in file order; tests make them small to reach their edges.
struct ScanPlan {
    // A part holds as many whole records as fit in this many bytes, at least
    // one and at most kMostRecordsPerPart.
    std::size_t partBytes;
    // The threads that read and work on the parts besides the calling thread,
    // which takes their results; with one, the calling thread does it all.
    unsigned threads;

    // What a scan keeps per record of a part (an exported row's place, say)
    // stays small when records are.
    static constexpr std::int64_t kMostRecordsPerPart = 16384;

    // Parts of 512 KiB, which stay in the processor's cache from their read
    // to their use and take few wake-ups to hand on, and a thread for each
    // processor this process may run on, up to eight: more gained nothing
    // measurable (the memory's speed and the one writer of an export are the
    // limits) and would hold more parts.
    static ScanPlan ForThisMachine();

    std::int64_t RecordsPerPart(std::size_t recordLength) const;
};

}  // namespace tabulon
