#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tabulon::records {

// The memory a whole profile may take for its exact counts, shared by the
// threads that count: each takes what it grows by, or is refused.
class MemoryBudget {
public:
    explicit MemoryBudget(std::int64_t bytes) : m_left(bytes) {}

    bool Take(std::int64_t bytes) {
        if (m_left.fetch_sub(bytes, std::memory_order_relaxed) >= bytes) {
            return true;
        }
        m_left.fetch_add(bytes, std::memory_order_relaxed);
        return false;
    }
    void Give(std::int64_t bytes) { m_left.fetch_add(bytes, std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> m_left;
};

// Each distinct key with how often it came and what AppendKeyShown gave of
// its first value: an open-addressed table of 16-byte slots over the keys
// laid back to back, so that a million short values take some 40 MB. What it
// holds is taken from a budget, given back when it is emptied.
class ValueCounts {
public:
    struct Entry {
        std::string_view key;
        std::string_view shown;
        std::int64_t count;
        std::uint32_t hash;  // the low half of the hash it was added with
    };

    explicit ValueCounts(MemoryBudget& budget) : m_budget(&budget) {}
    ~ValueCounts() { Clear(); }
    ValueCounts(ValueCounts&& other) noexcept;
    ValueCounts& operator=(ValueCounts&& other) noexcept;
    ValueCounts(const ValueCounts&) = delete;
    ValueCounts& operator=(const ValueCounts&) = delete;

    // Adds count to the key's; false, with nothing changed, when the budget
    // cannot give what a new key needs.
    bool Add(std::string_view key, std::string_view shown, std::uint64_t hash, std::int64_t count);
    std::size_t Size() const { return m_size; }
    // Asks the processor for the place a key of that hash is looked for
    // first, to have it at hand when added a little later.
    void Prefetch(std::uint64_t hash) const {
        if (!m_slots.empty()) {
            __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
        }
    }
    // Empties it and gives its memory back.
    void Clear();
    // Empties it, keeping its memory for the keys to come.
    void Reset();

    // Room for so many keys without growing, where the budget gives it.
    void Reserve(std::size_t keys);

    template <typename Visit>
    void ForEach(Visit&& visit) const {
        ForEachWhere([](std::uint32_t) { return true; }, visit);
    }
    // Of the entries whose hash keep takes: a key is read only once taken.
    template <typename Keep, typename Visit>
    void ForEachWhere(Keep&& keep, Visit&& visit) const {
        for (const Slot& slot : m_slots) {
            if (slot.count && keep(slot.hash)) {
                visit(EntryOf(slot));
            }
        }
    }

private:
    struct Slot {
        std::int64_t count;
        std::uint32_t at;    // in m_bytes, where its key's length stands
        std::uint32_t hash;  // its low half, to pass most other keys by
    };

    Entry EntryOf(const Slot& slot) const;
    bool Grow();

    MemoryBudget* m_budget;
    std::vector<Slot> m_slots;
    std::vector<char> m_bytes;  // per key: its length, the shown form's, the key, the shown form
    std::size_t m_size = 0;
    std::int64_t m_taken = 0;
};

}  // namespace tabulon::records
