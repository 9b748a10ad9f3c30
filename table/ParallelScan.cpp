#include "ParallelScan.h"

#include <fcntl.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tabulon {

namespace {

// A chunk in the making or made: its storage, sized once for the largest chunk.
struct Slot {
    std::unique_ptr<char[]> bytes;
    RecordChunk chunk{};
    std::int64_t chunkNumber = -1;  // of the chunk made, once made, while threads make them
};

}  // namespace

ParallelScan::ParallelScan(const TableRecords& table, const ScanPlan& plan, std::int64_t first,
                           std::int64_t end)
    : m_table(table),
      m_recordLength(table.RecordLength()),
      m_recordsPerChunk(plan.RecordsPerChunk(m_recordLength)),
      m_first(std::max<std::int64_t>(first, 0)),
      m_records(std::max<std::int64_t>(
          std::min<std::int64_t>(end, static_cast<std::int64_t>(table.RecordCount())) - m_first,
          0)),
      m_chunks(m_recordLength == 0 ? std::min<std::int64_t>(m_records, 1)
                                   : (m_records + m_recordsPerChunk - 1) / m_recordsPerChunk),
      m_threads(static_cast<unsigned>(
          std::clamp<std::int64_t>(plan.threads, 1, std::max<std::int64_t>(m_chunks, 1)))) {}

// The calling thread alone needs one slot; threads need room to work ahead
// of the chunk being taken, which may have taken longer than those after it.
std::size_t ParallelScan::SlotCount() const {
    return m_threads == 1 ? 1
                          : static_cast<std::size_t>(
                                std::min<std::int64_t>(m_chunks, std::int64_t{m_threads} + 2));
}

void ParallelScan::RunSlots(
    const std::function<void(unsigned, std::size_t, const RecordChunk&)>& work,
    const std::function<bool(std::size_t, const RecordChunk&)>& take) {
    if (m_chunks == 0) {
        return;
    }
    posix_fadvise(m_table.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::size_t slotCount = SlotCount();
    const std::size_t slotBytes =
        static_cast<std::size_t>(std::min(m_recordsPerChunk, m_records)) * m_recordLength;
    std::vector<Slot> slots(slotCount);
    const auto makeChunk = [&](std::int64_t number, Slot& slot) {
        if (!slot.bytes) {
            slot.bytes.reset(new char[slotBytes]);
        }
        const std::int64_t from = number * m_recordsPerChunk;
        const auto wanted = static_cast<std::size_t>(std::min(m_recordsPerChunk, m_records - from));
        const std::int64_t first = m_first + from;
        const ReadOutcome read = m_table.ReadRecords(first, wanted, slot.bytes.get());
        // A record length of 0 holds no record: its first chunk is empty and
        // ends the file.
        const std::size_t count = m_recordLength == 0 ? 0 : read.bytesRead / m_recordLength;
        slot.chunk = {first, count, m_recordLength, slot.bytes.get(),
                      read.end != ReadEnd::Whole || count < wanted};
    };

    if (m_threads == 1) {
        for (std::int64_t number = 0; number < m_chunks; ++number) {
            makeChunk(number, slots[0]);
            work(0, 0, slots[0].chunk);
            if (!take(0, slots[0].chunk) || slots[0].chunk.fileEnded) {
                return;
            }
        }
        return;
    }

    // Chunk n is made in slot n % slotCount once the chunk that slot held
    // before has been taken; the calling thread takes the chunks in order as
    // they are made, and makes the next itself when no thread has begun it.
    // Making a later one would keep it from taking, and so the threads from
    // their slots, while it works.
    // The lock orders each slot's making before its taking and its taking
    // before its next making. Waking a thread costs more than a small chunk's
    // work, so a thread is woken only when it waits for what changed: the
    // taker for the chunk just made, a maker for a slot freed.
    m_taken = 0;
    m_ended = false;
    std::condition_variable made, freed;
    std::int64_t nextChunk = 0;
    std::int64_t takerWaitsFor = -1;
    unsigned makersWaiting = 0;
    // With the lock held: the next chunk to make, or -1 while none may be.
    const auto claim = [&]() -> std::int64_t {
        if (m_ended || nextChunk == m_chunks ||
            nextChunk >= m_taken + static_cast<std::int64_t>(slotCount)) {
            return -1;
        }
        return nextChunk++;
    };
    // Makes the chunk claimed with the lock let go meanwhile.
    const auto makeClaimed = [&](std::unique_lock<std::mutex>& held, unsigned thread,
                                 std::int64_t number) {
        const std::size_t slot = static_cast<std::size_t>(number) % slotCount;
        held.unlock();
        makeChunk(number, slots[slot]);
        work(thread, slot, slots[slot].chunk);
        held.lock();
        slots[slot].chunkNumber = number;
        if (takerWaitsFor == number) {
            made.notify_one();
        }
    };
    const auto makeChunks = [&](unsigned thread) {
        std::unique_lock<std::mutex> held(m_lock);
        for (;;) {
            if (const std::int64_t number = claim(); number >= 0) {
                makeClaimed(held, thread, number);
            } else if (m_ended || nextChunk == m_chunks) {
                return;
            } else {
                ++makersWaiting;
                freed.wait(held);
                --makersWaiting;
            }
        }
    };
    // Ends the threads however the taking ends.
    struct Threads {
        std::mutex& lock;
        std::condition_variable& freed;
        std::condition_variable& turn;
        bool& ended;
        std::vector<std::thread> running;
        ~Threads() {
            {
                std::lock_guard<std::mutex> held(lock);
                ended = true;
            }
            freed.notify_all();
            turn.notify_all();
            for (std::thread& thread : running) {
                thread.join();
            }
        }
    } threads{m_lock, freed, m_turn, m_ended, {}};
    for (unsigned i = 1; i < m_threads; ++i) {
        threads.running.emplace_back(makeChunks, i);
    }
    for (std::int64_t number = 0; number < m_chunks; ++number) {
        const std::size_t slot = static_cast<std::size_t>(number) % slotCount;
        {
            std::unique_lock<std::mutex> held(m_lock);
            while (slots[slot].chunkNumber != number) {
                if (nextChunk == number && claim() == number) {
                    makeClaimed(held, 0, number);
                } else {
                    takerWaitsFor = number;
                    made.wait(held);
                    takerWaitsFor = -1;
                }
            }
        }
        const bool goOn = take(slot, slots[slot].chunk) && !slots[slot].chunk.fileEnded;
        bool wake = false, turnAwaited = false;
        {
            std::lock_guard<std::mutex> held(m_lock);
            m_taken = number + 1;
            m_ended = !goOn;
            wake = makersWaiting > 0;
            turnAwaited = m_turnsAwaited > 0;
        }
        if (!goOn) {
            return;
        }
        if (wake) {
            freed.notify_one();
        }
        if (turnAwaited) {
            m_turn.notify_all();
        }
    }
}

bool ParallelScan::AwaitTurn(const RecordChunk& chunk) {
    const std::int64_t number = (chunk.first - m_first) / m_recordsPerChunk;
    if (m_threads == 1) {
        // Every chunk before it was taken before it was made.
        return true;
    }
    std::unique_lock<std::mutex> held(m_lock);
    ++m_turnsAwaited;
    m_turn.wait(held, [&] { return m_ended || m_taken == number; });
    --m_turnsAwaited;
    return !m_ended;
}

}  // namespace tabulon
