#include "RecordSort.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <numeric>
#include <string_view>

#include "SortKey.h"
#include "table/RecordScan.h"

namespace tabulon::records {

namespace {

constexpr std::int64_t kProgressInterval = 1 << 16;

// Every key, one after the other, each ending where ends says.
struct Keys {
    std::string bytes;
    std::vector<std::uint64_t> ends;

    std::string_view operator[](std::uint32_t i) const {
        const std::uint64_t start = i ? ends[i - 1] : 0;
        return std::string_view(bytes).substr(start, ends[i] - start);
    }
};

// Looks at a stop flag every so many comparisons of an ordering, which it
// leaves by throwing Stopped: the standard sorts cannot be asked to end.
class StopCheck {
public:
    struct Stopped {};

    explicit StopCheck(const std::atomic<bool>* stop) : m_stop(stop) {}

    void operator()() {
        if (m_stop && ++m_comparisons % kComparisonsPerLook == 0 &&
            m_stop->load(std::memory_order_relaxed)) {
            throw Stopped{};
        }
    }

    bool IsSet() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

private:
    // Well under a millisecond of comparing keys.
    static constexpr std::uint32_t kComparisonsPerLook = 1024;
    const std::atomic<bool>* m_stop;
    std::uint32_t m_comparisons = 0;
};

SortedRecords SortOrStop(const Table& table, const Column& column, bool ascending,
                         const RecordList* records, const TextCollation& collation,
                         const CodePageInfo& codePage, const Progress& progress,
                         StopCheck& stopCheck) {
    const std::int64_t total =
        records ? static_cast<std::int64_t>(records->size()) : table.WholeRecordCount();
    const auto count = static_cast<std::uint32_t>(total);
    if (!SortCanHold(total, records != nullptr)) {
        return {JobEnd::OutOfMemory, {}};
    }

    // The keys are read in file order, one pass over the table: a list in
    // another order is read in the order of its record numbers, scanOrder
    // giving the place in the list of each record read.
    std::vector<std::uint32_t> scanOrder;
    if (records && !std::is_sorted(records->begin(), records->end())) {
        scanOrder.resize(count);
        std::iota(scanOrder.begin(), scanOrder.end(), 0u);
        std::stable_sort(scanOrder.begin(), scanOrder.end(),
                         [records, &stopCheck](std::uint32_t a, std::uint32_t b) {
                             stopCheck();
                             return (*records)[a] < (*records)[b];
                         });
    }
    const auto placeOf = [&scanOrder](std::uint32_t read) {
        return scanOrder.empty() ? read : scanOrder[read];
    };
    const auto recordOf = [records, &placeOf](std::uint32_t read) {
        return records ? (*records)[placeOf(read)] : read;
    };

    Keys keys;
    keys.ends.reserve(count);
    SortKeyMaker maker(collation, codePage);
    const DecodeContext context = table.Decoding();
    const std::int64_t first = count ? recordOf(0) : 0;
    const std::int64_t end = count ? std::int64_t{recordOf(count - 1)} + 1 : 0;
    RecordScanner scan(table, first, end);
    std::optional<Record> record;
    CellValue value;
    for (std::uint32_t read = 0; read < count; ++read) {
        if ((read % kProgressInterval == 0 && !progress(read, total)) || stopCheck.IsSet()) {
            return {JobEnd::Stopped, {}};
        }
        const std::int64_t wanted = recordOf(read);
        while ((!record || record->index < wanted) && (record = scan.Next())) {
        }
        if (record && record->index == wanted) {
            DecodeField(column, record->bytes, context, value);
            maker.Append(value, keys.bytes);
        } else {
            // A listed record the file does not hold whole.
            maker.AppendUnreadable(keys.bytes);
        }
        keys.ends.push_back(keys.bytes.size());
    }

    RecordList order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Ties go by their place in the list, so the order is stable both ways.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        stopCheck();
        const std::string_view keyA = keys[a], keyB = keys[b];
        if (keyA[0] != keyB[0]) {
            return keyA[0] < keyB[0];
        }
        if (keyA[0] == kSortValue || keyA[0] == kSortBinary) {
            const int comparison = keyA.substr(1).compare(keyB.substr(1));
            if (comparison != 0) {
                return ascending ? comparison < 0 : comparison > 0;
            }
        }
        return placeOf(a) < placeOf(b);
    });
    for (std::uint32_t& read : order) {
        read = recordOf(read);
    }
    return {JobEnd::Done, std::move(order)};
}

}  // namespace

// What the sort holds of each record at the least, all at once: the end of
// its key, a byte of key, its place in the order and, of a list, its place in
// the list and in the scan. Past the memory the machine has, the sort would
// fail only after reading the whole table, or push every other program out of
// memory first.
bool SortCanHold(std::int64_t records, bool listed) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return true;
    }
    const std::uint64_t perRecord = sizeof(std::uint64_t) + 1 + sizeof(std::uint32_t) +
                                    (listed ? 2 * sizeof(std::uint32_t) : 0);
    return std::uint64_t(records) <= std::uint64_t(pages) * std::uint64_t(pageSize) / perRecord;
}

// A sort that fails to get its memory fails alone: what it held is freed as
// the failure leaves it.
SortedRecords SortRecords(const Table& table, const Column& column, bool ascending,
                          const RecordList* records, const TextCollation& collation,
                          const CodePageInfo& codePage, const Progress& progress,
                          const std::atomic<bool>* stop) {
    StopCheck stopCheck(stop);
    try {
        return SortOrStop(table, column, ascending, records, collation, codePage, progress,
                          stopCheck);
    } catch (const StopCheck::Stopped&) {
        return {JobEnd::Stopped, {}};
    } catch (const std::bad_alloc&) {
        return {JobEnd::OutOfMemory, {}};
    }
}

}  // namespace tabulon::records
