/*
 * Counts distinct keys in a hash table whose slots hold a count, part of the hash and an offset
 * into one byte buffer, where the keys and shown forms lie. Add finds a key by linear probing or
 * appends it, growing the slots through Grow and charging both stores to the shared budget first.
 * A count of 0 marks a free slot, so keys must be added with counts above 0. Nothing here locks:
 * only the budget may be shared between threads.
 */
#include "ValueCounts.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tabulon::records {

namespace {

// A power of two, and doubling keeps it one, so that hash & (size - 1) picks a slot.
constexpr std::size_t kFirstSlots = 64;

// Copied out because entries lie back to back, so a length may stand at an unaligned address.
std::uint32_t ReadLength(const char* at) {
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return length;
}

}  // namespace

// The memory taken passes along with the stores; the source is left with 0, so its destructor
// gives nothing back a second time.
ValueCounts::ValueCounts(ValueCounts&& other) noexcept
    : m_budget(other.m_budget),
      m_slots(std::move(other.m_slots)),
      m_bytes(std::move(other.m_bytes)),
      m_size(std::exchange(other.m_size, 0)),
      m_taken(std::exchange(other.m_taken, 0)) {}

ValueCounts& ValueCounts::operator=(ValueCounts&& other) noexcept {
    if (this != &other) {
        // Must come before m_budget changes, so that what was taken returns to the budget it came
        // from.
        Clear();
        m_budget = other.m_budget;
        m_slots = std::move(other.m_slots);
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
        m_taken = std::exchange(other.m_taken, 0);
    }
    return *this;
}

void ValueCounts::Clear() {
    m_slots = {};
    m_bytes = {};
    m_size = 0;
    m_budget->Give(m_taken);
    m_taken = 0;
}

// m_taken stays as it is, because the stores keep their capacity and still owe it to the budget.
void ValueCounts::Reset() {
    std::fill(m_slots.begin(), m_slots.end(), Slot{0, 0, 0});
    m_bytes.clear();
    m_size = 0;
}

// The views point into m_bytes and go stale once it is emptied or moves to a larger block. For key
// "ab" shown as "AB", the key is at 8, the shown form at 10, and the next entry at 12.
ValueCounts::Entry ValueCounts::EntryOf(const Slot& slot) const {
    const char* at = m_bytes.data() + slot.at;
    const std::uint32_t keyLength = ReadLength(at);
    const std::uint32_t shownLength = ReadLength(at + 4);
    return {std::string_view(at + 8, keyLength), std::string_view(at + 8 + keyLength, shownLength),
            slot.count, slot.hash};
}

void ValueCounts::Reserve(std::size_t keys) {
    // For 100 keys the slots go 64, 128, 256, as 128 hold only 89. A refusal ends it quietly, and
    // Add asks again when it needs to.
    while (keys * 10 > m_slots.size() * 7 && Grow()) {
    }
}

// Twice the slots, while at most seven tenths of them are in use.
bool ValueCounts::Grow() {
    const std::size_t size = m_slots.empty() ? kFirstSlots : 2 * m_slots.size();
    const auto bytes = static_cast<std::int64_t>(size * sizeof(Slot));
    // The new slots are charged in full while the old still exist, since both are held during the
    // copying; the old ones' share goes back afterwards.
    if (!m_budget->Take(bytes)) {
        return false;
    }
    std::vector<Slot> slots(size, Slot{0, 0, 0});
    const std::size_t mask = size - 1;
    for (const Slot& slot : m_slots) {
        if (slot.count) {
            std::size_t i = slot.hash & mask;
            // Keys are already distinct, so a free slot is all that is looked for.
            while (slots[i].count) {
                i = (i + 1) & mask;
            }
            slots[i] = slot;
        }
    }
    m_budget->Give(static_cast<std::int64_t>(m_slots.size() * sizeof(Slot)));
    m_taken += bytes - static_cast<std::int64_t>(m_slots.size() * sizeof(Slot));
    m_slots = std::move(slots);
    return true;
}

bool ValueCounts::Add(std::string_view key, std::string_view shown, std::uint64_t hash,
                      std::int64_t count) {
    const auto low = static_cast<std::uint32_t>(hash);
    if (!m_slots.empty()) {
        const std::size_t mask = m_slots.size() - 1;
        // Ends at a free slot, which exists because at most seven tenths are in use: 64 slots take
        // 44 keys, and the 45th makes them grow.
        for (std::size_t i = low & mask; m_slots[i].count; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.hash == low) {
                const char* at = m_bytes.data() + slot.at;
                // The length is compared first, so memcmp stays within the stored key. A known key
                // keeps its first shown form.
                if (ReadLength(at) == key.size() && std::memcmp(at + 8, key.data(), key.size()) == 0) {
                    slot.count += count;
                    return true;
                }
            }
        }
    }
    if ((m_size + 1) * 10 > m_slots.size() * 7 && !Grow()) {
        return false;
    }
    const std::size_t need = 8 + key.size() + shown.size();
    // Slots keep offsets in 32 bits, which bounds the buffer.
    if (m_bytes.size() + need > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    // The budget is charged for capacity, not size: from 100 bytes with 95 used, 20 more take the
    // capacity to 200 and cost 100.
    if (m_bytes.size() + need > m_bytes.capacity()) {
        const std::size_t capacity = std::max(2 * m_bytes.capacity(), m_bytes.size() + need);
        const auto more = static_cast<std::int64_t>(capacity - m_bytes.capacity());
        if (!m_budget->Take(more)) {
            return false;
        }
        m_taken += more;
        m_bytes.reserve(capacity);
    }
    const auto at = static_cast<std::uint32_t>(m_bytes.size());
    const auto keyLength = static_cast<std::uint32_t>(key.size());
    const auto shownLength = static_cast<std::uint32_t>(shown.size());
    m_bytes.resize(m_bytes.size() + need);
    char* to = m_bytes.data() + at;
    std::memcpy(to, &keyLength, 4);
    std::memcpy(to + 4, &shownLength, 4);
    std::memcpy(to + 8, key.data(), key.size());
    std::memcpy(to + 8 + key.size(), shown.data(), shown.size());
    // Searched anew, since Grow may have changed the mask and moved every slot.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = low & mask;
    while (m_slots[i].count) {
        i = (i + 1) & mask;
    }
    m_slots[i] = Slot{count, at, low};
    ++m_size;
    return true;
}

}  // namespace tabulon::records
