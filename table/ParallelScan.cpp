#include "ParallelScan.h"

#include <fcntl.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tabulon {

namespace {

// A part in the making or made: its storage, sized once for the largest part.
struct Slot {
    std::unique_ptr<char[]> bytes;
    RecordPart part{};
    std::int64_t partNumber = -1;  // of the part made, once made, while threads make them
};

}  // namespace

ParallelScan::ParallelScan(const Table& table, const ScanPlan& plan)
    : m_table(table),
      m_recordLength(table.RecordLength()),
      m_recordsPerPart(plan.RecordsPerPart(m_recordLength)),
      m_records(m_recordLength == 0 ? 0 : table.RecordCount()),
      m_parts((m_records + m_recordsPerPart - 1) / m_recordsPerPart),
      m_threads(static_cast<unsigned>(
          std::clamp<std::int64_t>(plan.threads, 1, std::max<std::int64_t>(m_parts, 1)))) {}

// The calling thread alone needs one slot; threads need room to work ahead
// of the part being taken, which may have taken longer than those after it.
std::size_t ParallelScan::SlotCount() const {
    return m_threads == 1 ? 1
                          : static_cast<std::size_t>(
                                std::min<std::int64_t>(m_parts, std::int64_t{m_threads} + 2));
}

void ParallelScan::RunSlots(const std::function<void(std::size_t, const RecordPart&)>& work,
                            const std::function<bool(std::size_t, const RecordPart&)>& take) {
    if (m_parts == 0) {
        return;
    }
    posix_fadvise(m_table.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::size_t slotCount = SlotCount();
    const std::size_t slotBytes =
        static_cast<std::size_t>(std::min(m_recordsPerPart, m_records)) * m_recordLength;
    std::vector<Slot> slots(slotCount);
    const auto makePart = [&](std::int64_t number, Slot& slot) {
        if (!slot.bytes) {
            slot.bytes.reset(new char[slotBytes]);
        }
        const std::int64_t first = number * m_recordsPerPart;
        const auto wanted = static_cast<std::size_t>(std::min(m_recordsPerPart, m_records - first));
        const ReadOutcome read = ReadAt(m_table.Descriptor(), slot.bytes.get(),
                                        wanted * m_recordLength, m_table.RecordOffset(first));
        slot.part = {first, read.bytesRead / m_recordLength, m_recordLength, slot.bytes.get(),
                     read.end != ReadEnd::Whole};
    };

    if (m_threads == 1) {
        for (std::int64_t number = 0; number < m_parts; ++number) {
            makePart(number, slots[0]);
            work(0, slots[0].part);
            if (!take(0, slots[0].part) || slots[0].part.fileEnded) {
                return;
            }
        }
        return;
    }

    // A thread makes part n in slot n % slotCount once the part that slot
    // held before has been taken; the calling thread takes the parts in order
    // as they are made. The lock orders each slot's making before its taking
    // and its taking before its next making. Waking a thread costs more than
    // a small part's work, so a thread is woken only when it waits for what
    // changed: the taker for the part just made, a maker for a slot freed.
    std::mutex lock;
    std::condition_variable made, freed;
    std::int64_t nextPart = 0, taken = 0;
    std::int64_t takerWaitsFor = -1;
    unsigned makersWaiting = 0;
    bool ended = false;
    const auto makeParts = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            while (!ended && nextPart < m_parts &&
                   nextPart >= taken + static_cast<std::int64_t>(slotCount)) {
                ++makersWaiting;
                freed.wait(held);
                --makersWaiting;
            }
            if (ended || nextPart == m_parts) {
                return;
            }
            const std::int64_t number = nextPart++;
            const std::size_t slot = static_cast<std::size_t>(number) % slotCount;
            held.unlock();
            makePart(number, slots[slot]);
            work(slot, slots[slot].part);
            held.lock();
            slots[slot].partNumber = number;
            if (takerWaitsFor == number) {
                made.notify_one();
            }
        }
    };
    // Ends the threads however the taking ends.
    struct Threads {
        std::mutex& lock;
        std::condition_variable& freed;
        bool& ended;
        std::vector<std::thread> running;
        ~Threads() {
            {
                std::lock_guard<std::mutex> held(lock);
                ended = true;
            }
            freed.notify_all();
            for (std::thread& thread : running) {
                thread.join();
            }
        }
    } threads{lock, freed, ended, {}};
    for (unsigned i = 0; i < m_threads; ++i) {
        threads.running.emplace_back(makeParts);
    }
    for (std::int64_t number = 0; number < m_parts; ++number) {
        const std::size_t slot = static_cast<std::size_t>(number) % slotCount;
        {
            std::unique_lock<std::mutex> held(lock);
            while (slots[slot].partNumber != number) {
                takerWaitsFor = number;
                made.wait(held);
            }
            takerWaitsFor = -1;
        }
        const bool goOn = take(slot, slots[slot].part) && !slots[slot].part.fileEnded;
        bool wake = false;
        {
            std::lock_guard<std::mutex> held(lock);
            taken = number + 1;
            ended = !goOn;
            wake = makersWaiting > 0;
        }
        if (!goOn) {
            return;
        }
        if (wake) {
            freed.notify_one();
        }
    }
}

}  // namespace tabulon
