/*
 * Sizes a scan from the processors the process may use: the factories pair a chunk size with a
 * clamped thread count, and RecordsPerChunk later fits those bytes to a table's record length.
 */
#include "ScanPlan.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tabulon {

namespace {

constexpr std::size_t kChunkBytes = 512 * 1024;
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kRowMakingChunkBytes = 32 * 1024;
constexpr unsigned kMostRowMakingThreads = 16;

// The processors this process may run on (taskset and container limits
// narrow them), not all the machine has.
unsigned UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::thread::hardware_concurrency();
}

}  // namespace

ScanPlan ScanPlan::ForThisMachine() {
    return {kChunkBytes, std::clamp(UsableProcessors(), 1u, kMostThreads)};
}

ScanPlan ScanPlan::ForMakingRows() {
    const unsigned makers = std::clamp(UsableProcessors(), 1u, kMostRowMakingThreads);
    // One processor gets a single thread for both jobs; 4 give 5 threads, 16 or more give 17.
    return {kRowMakingChunkBytes, makers == 1 ? 1 : makers + 1};
}

ScanPlan ScanPlan::ForCounting() {
    return {kChunkBytes, ForMakingRows().threads};
}

std::int64_t ScanPlan::RecordsPerChunk(std::size_t recordLength) const {
    // Records of 600000 bytes fit 0 times in 524288 and are raised to 1; those of 20 fit 26214
    // times and are lowered to 16384.
    const std::size_t fit = recordLength == 0 ? 1 : chunkBytes / recordLength;
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(fit), 1, kMostRecordsPerChunk);
}

}  // namespace tabulon
