#include "ColumnProfile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "ColumnKinds.h"
#include "SortKey.h"
#include "ValueCounts.h"
#include "ValueKey.h"
#include "ValueSketches.h"
#include "table/ParallelScan.h"

namespace tabulon::records {

namespace {

std::uint64_t HashOf(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

bool IsNumberKind(CellValue::Kind kind) {
    return kind == CellValue::Kind::Number || kind == CellValue::Kind::Integer ||
           kind == CellValue::Kind::Currency || kind == CellValue::Kind::Double;
}

// A Number's double is the decoder's (and ValueOfKey's) of its text.
double NumberOf(const CellValue& value) {
    switch (value.kind) {
        case CellValue::Kind::Integer: return static_cast<double>(value.integer);
        case CellValue::Kind::Currency: return static_cast<double>(value.integer) / 10000.0;
        default: return value.number;
    }
}

std::int64_t Characters(std::string_view utf8) {
    std::int64_t characters = 0;
    for (const char c : utf8) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return characters;
}

// The count, mean and sum of squared differences from it of some numbers,
// merged as Chan, Golub and LeVeque do.
struct Moments {
    std::int64_t count = 0;
    double sum = 0, mean = 0, squares = 0;

    void Add(double x) {
        ++count;
        sum += x;
        const double delta = x - mean;
        mean += delta / static_cast<double>(count);
        squares += delta * (x - mean);
    }

    void Merge(const Moments& other) {
        if (!other.count) {
            return;
        }
        const double total = static_cast<double>(count + other.count);
        const double delta = other.mean - mean;
        mean += delta * static_cast<double>(other.count) / total;
        squares += other.squares + delta * delta * static_cast<double>(count) *
                                       static_cast<double>(other.count) / total;
        sum += other.sum;
        count += other.count;
    }
};

// A value's sort key, made only as far as a comparison needs: the first
// kStart bytes tell most values apart, and the whole key is made only when
// they do not.
class LazySortKey {
public:
    static constexpr std::size_t kStart = 8;

    explicit LazySortKey(SortKeyMaker& maker) : m_maker(maker) {}

    void Reset(const CellValue& value) {
        m_value = &value;
        m_start.clear();
        m_maker.AppendStart(value, kStart, m_start);
        m_whole = m_start.size() < kStart;
        m_made = false;
    }

    char Class() const { return m_start[0]; }
    const std::string& Start() const { return m_start; }

    const std::string& Whole() {
        if (m_whole) {
            return m_start;
        }
        if (!m_made) {
            m_key.clear();
            m_maker.Append(*m_value, m_key);
            m_made = true;
        }
        return m_key;
    }

    // How the value compares with the value of a whole key: below 0 before it.
    int Compare(std::string_view key) {
        const std::string_view start(m_start);
        const int atStart = start.compare(key.substr(0, start.size()));
        if (atStart != 0) {
            return atStart;
        }
        if (m_whole) {
            // The whole key begins the other's, or is it.
            return start.size() < key.size() ? -1 : 0;
        }
        return std::string_view(Whole()).compare(key);
    }

private:
    SortKeyMaker& m_maker;
    const CellValue* m_value = nullptr;
    std::string m_start, m_key;
    bool m_whole = false, m_made = false;
};

// The first and last values in the sort's order and the shortest and longest
// texts, of the values shown them.
struct Extremes {
    std::string minSort, maxSort;  // empty while none is shown
    std::string minKey, minShown, maxKey, maxShown;
    std::optional<std::int64_t> shortest, longest;

    // sortKey: the value's, reset to it.
    void Add(const CellValue& value, std::string_view key, std::string_view shown,
             LazySortKey& sortKey, const TextDecoder& decoder, std::string& text) {
        if (value.kind == CellValue::Kind::Text) {
            text.clear();
            decoder.AppendUtf8(value.text, text);
            const std::int64_t length = Characters(text);
            shortest = std::min(shortest.value_or(length), length);
            longest = std::max(longest.value_or(length), length);
        }
        if (sortKey.Class() != kSortValue && sortKey.Class() != kSortBinary) {
            return;
        }
        if (minSort.empty() || sortKey.Compare(minSort) < 0) {
            minSort = sortKey.Whole();
            minKey = key;
            minShown = shown;
        }
        if (maxSort.empty() || sortKey.Compare(maxSort) > 0) {
            maxSort = sortKey.Whole();
            maxKey = key;
            maxShown = shown;
        }
    }

    void Merge(const Extremes& other) {
        if (!other.minSort.empty() && (minSort.empty() || other.minSort < minSort)) {
            minSort = other.minSort;
            minKey = other.minKey;
            minShown = other.minShown;
        }
        if (!other.maxSort.empty() && (maxSort.empty() || other.maxSort > maxSort)) {
            maxSort = other.maxSort;
            maxKey = other.maxKey;
            maxShown = other.maxShown;
        }
        if (other.shortest) {
            shortest = std::min(shortest.value_or(*other.shortest), *other.shortest);
            longest = std::max(longest.value_or(*other.longest), *other.longest);
        }
    }
};

// What a column's values become once they do not fit the budget.
struct Estimates {
    DistinctSketch distinct;
    FrequentValues frequent;
    QuantileSketch quantiles;
    Extremes extremes;
};

// A column's exact counts, shared by the threads, in shares by hash that
// each thread adds to under the share's lock and the merge then takes apart.
struct SharedCounts {
    static constexpr std::size_t kShares = 64;

    struct Share {
        explicit Share(MemoryBudget& budget) : counts(budget) {}
        std::mutex lock;
        ValueCounts counts;
    };

    explicit SharedCounts(MemoryBudget& budget) {
        for (std::size_t i = 0; i < kShares; ++i) {
            shares.push_back(std::make_unique<Share>(budget));
        }
    }

    static std::size_t ShareOf(std::uint32_t hash) {
        return static_cast<std::size_t>(std::uint64_t{hash} * kShares >> 32);
    }

    std::vector<std::unique_ptr<Share>> shares;
    // Set once the budget could not hold a value: from then on the threads
    // estimate the column's values.
    std::atomic<bool> estimating{false};
};

// What a thread holds of one column's values: a chunk's counts, given to the
// shared ones when the chunk is done, so that a value many records hold is
// taken to the lock once a chunk.
struct ThreadColumn {
    explicit ThreadColumn(MemoryBudget& unbounded) : chunk(unbounded) {}
    ValueCounts chunk;
    std::unique_ptr<Estimates> estimates;  // once estimating
    std::int64_t nulls = 0, unreadable = 0;
};

// What a thread keeps from chunk to chunk: its columns' values and storage
// for the value in hand.
struct ThreadTally {
    ThreadTally(std::size_t columns, const TextCollation& collation, const CodePageInfo& codePage)
        : maker(collation, codePage), decoder(codePage) {
        tallies.reserve(columns);
        for (std::size_t i = 0; i < columns; ++i) {
            tallies.emplace_back(unbounded);
        }
    }

    // A chunk's counts are few: they are not the budget's.
    MemoryBudget unbounded{std::numeric_limits<std::int64_t>::max() / 4};
    std::vector<ThreadColumn> tallies;
    SortKeyMaker maker;
    LazySortKey sortKey{maker};
    TextDecoder decoder;
    CellValue value;
    std::string key, shown, text;
    std::vector<ValueCounts::Entry> entries;

    // Feeds the estimates with a value and its count.
    void EstimateEntry(Estimates& estimates, const ValueCounts::Entry& entry) {
        const CellValue of = ValueOfKey(entry.key, entry.shown);
        const std::uint64_t hash = HashOf(entry.key);
        estimates.distinct.Add(hash);
        estimates.frequent.Add(entry.key, entry.shown, hash, entry.count);
        if (IsNumberKind(of.kind)) {
            const double number = NumberOf(of);
            if (!std::isnan(number)) {
                estimates.quantiles.Add(number, entry.count);
            }
        }
        sortKey.Reset(of);
        estimates.extremes.Add(of, entry.key, entry.shown, sortKey, decoder, text);
    }

    // Gives the chunk's counts of a column to the shared ones, or, once they
    // are full, to the thread's estimates.
    void Hand(ThreadColumn& column, SharedCounts& shared) {
        if (!column.chunk.Size()) {
            return;
        }
        // In order of their shares, counted out first.
        std::size_t starts[SharedCounts::kShares + 1] = {};
        column.chunk.ForEachWhere(
            [&](std::uint32_t hash) {
                ++starts[SharedCounts::ShareOf(hash) + 1];
                return false;
            },
            [](const ValueCounts::Entry&) {});
        for (std::size_t s = 1; s <= SharedCounts::kShares; ++s) {
            starts[s] += starts[s - 1];
        }
        entries.resize(column.chunk.Size());
        column.chunk.ForEach([&](const ValueCounts::Entry& entry) {
            entries[starts[SharedCounts::ShareOf(entry.hash)]++] = entry;
        });
        std::size_t handed = 0;
        while (handed < entries.size() && !shared.estimating.load(std::memory_order_relaxed)) {
            const std::size_t share = SharedCounts::ShareOf(entries[handed].hash);
            SharedCounts::Share& into = *shared.shares[share];
            const std::lock_guard<std::mutex> lock(into.lock);
            std::size_t end = handed;
            while (end < entries.size() && SharedCounts::ShareOf(entries[end].hash) == share) {
                into.counts.Prefetch(entries[end++].hash);
            }
            for (; handed < end; ++handed) {
                const ValueCounts::Entry& entry = entries[handed];
                if (!into.counts.Add(entry.key, entry.shown, entry.hash, entry.count)) {
                    shared.estimating.store(true, std::memory_order_relaxed);
                    break;
                }
            }
        }
        if (handed < entries.size()) {
            if (!column.estimates) {
                column.estimates = std::make_unique<Estimates>();
            }
            for (; handed < entries.size(); ++handed) {
                EstimateEntry(*column.estimates, entries[handed]);
            }
        }
        column.chunk.Reset();
    }
};

// A chunk's share of what depends on the order the numbers are added in, so
// that sums come out the same in every run.
struct ChunkTally {
    std::int64_t records = 0;
    std::vector<Moments> moments;
};

// A group of equal values as the merge orders them: by count, then by their
// sort key, whose first eight bytes, held as a number, tell most apart.
struct Group {
    Group(std::string_view sortKey, std::string_view key, std::string_view shown,
          std::int64_t count)
        : sortKey(sortKey), key(key), shown(shown), count(count), prefix(PrefixOf(sortKey)) {}

    static std::uint64_t PrefixOf(std::string_view sortKey) {
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            prefix =
                prefix << 8 | (i < sortKey.size() ? static_cast<unsigned char>(sortKey[i]) : 0);
        }
        return prefix;
    }

    std::string sortKey;
    std::string_view key, shown;
    std::int64_t count;
    std::uint64_t prefix;
};

// Whether a group of count values of that sort key comes before group.
bool ComesBefore(std::int64_t count, LazySortKey& sortKey, const Group& group) {
    return count != group.count ? count > group.count : sortKey.Compare(group.sortKey) < 0;
}

bool ComesFirst(const Group& a, const Group& b) {
    if (a.count != b.count) {
        return a.count > b.count;
    }
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.sortKey < b.sortKey;
}

// The first so many of the groups, in order, and no more.
void SortFirst(std::vector<Group>& groups, std::size_t wanted) {
    if (wanted < groups.size() / 2) {
        std::partial_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(wanted),
                          groups.end(), ComesFirst);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(wanted), groups.end());
    } else {
        std::sort(groups.begin(), groups.end(), ComesFirst);
    }
}

// A double's bits as an unsigned number of the same order.
std::uint64_t OrderedBits(double number) {
    std::uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double FromOrderedBits(std::uint64_t ordered) {
    const std::uint64_t bits = ordered >> 63 ? ordered & ~(std::uint64_t{1} << 63) : ~ordered;
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

// What the merge learns of one share of a column's exact values.
struct MergedShare {
    std::int64_t distinct = 0;
    std::vector<Group> top;  // the first of its groups, in order
    Extremes extremes;
    // Its numbers, or its dates as a histogram places them, ascending, and
    // how many values are at or below each.
    std::vector<double> places;
    std::vector<std::int64_t> countsUpTo;  // of places[0..i]
};

// The number of the rank (from 0) among the shares' numbers.
double NumberAtRank(const std::vector<MergedShare>& shares, std::int64_t rank) {
    std::uint64_t low = std::numeric_limits<std::uint64_t>::max(), high = 0;
    for (const MergedShare& share : shares) {
        if (!share.places.empty()) {
            low = std::min(low, OrderedBits(share.places.front()));
            high = std::max(high, OrderedBits(share.places.back()));
        }
    }
    // The least number with more than rank numbers at or below it.
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        const double number = FromOrderedBits(middle);
        std::int64_t atOrBelow = 0;
        for (const MergedShare& share : shares) {
            const auto end = std::upper_bound(share.places.begin(), share.places.end(), number);
            if (end != share.places.begin()) {
                atOrBelow +=
                    share.countsUpTo[static_cast<std::size_t>(end - share.places.begin()) - 1];
            }
        }
        if (atOrBelow > rank) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return FromOrderedBits(low);
}

bool HasHistogram(const Column& column) {
    return IsNumberColumn(column) || IsDateColumn(column);
}

// The histogram of the shares' places, those of infinite numbers left out.
std::vector<HistogramBin> BinShares(const Column& column, const std::vector<MergedShare>& shares) {
    constexpr double kLeast = std::numeric_limits<double>::lowest();
    constexpr double kGreatest = std::numeric_limits<double>::max();
    double low = kGreatest, high = kLeast;
    for (const MergedShare& share : shares) {
        const auto first = std::lower_bound(share.places.begin(), share.places.end(), kLeast);
        const auto end = std::upper_bound(first, share.places.end(), kGreatest);
        if (first != end) {
            low = std::min(low, *first);
            high = std::max(high, *(end - 1));
        }
    }
    if (low > high) {
        return {};
    }
    const HistogramEdges edges(column, low, high);
    const std::vector<double>& inner = edges.Inner();
    // below[i]: how many places are below the i-th bin's start; below[0]
    // below low, the last at or below high.
    std::vector<std::int64_t> below(edges.Bins() + 1);
    for (const MergedShare& share : shares) {
        const auto countBelow = [&share](std::vector<double>::const_iterator end) {
            return end == share.places.begin()
                       ? 0
                       : share.countsUpTo[static_cast<std::size_t>(end - share.places.begin()) - 1];
        };
        const auto begin = share.places.begin(), end = share.places.end();
        below.front() += countBelow(std::lower_bound(begin, end, low));
        for (std::size_t i = 0; i < inner.size(); ++i) {
            below[i + 1] += countBelow(std::lower_bound(begin, end, inner[i]));
        }
        below.back() += countBelow(std::upper_bound(begin, end, high));
    }
    std::vector<std::int64_t> counts(edges.Bins());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = below[i + 1] - below[i];
    }
    return edges.Made(counts);
}

// QUARTILE.INC's value at the share p of the count ranks.
template <typename AtRank>
double Quantile(std::int64_t count, double p, const AtRank& atRank) {
    const double place = static_cast<double>(count - 1) * p;
    const auto below = static_cast<std::int64_t>(std::floor(place));
    const double low = atRank(below);
    if (below + 1 >= count || place == static_cast<double>(below)) {
        return low;
    }
    return low + (place - static_cast<double>(below)) * (atRank(below + 1) - low);
}

// Runs every task on the plan's threads, the calling one among them.
void RunTasks(std::size_t tasks, unsigned threads, const std::function<void(std::size_t)>& run) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t task; (task = next.fetch_add(1)) < tasks;) {
            run(task);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < std::min<std::size_t>(threads, tasks); ++i) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

// Takes a profile's most frequent values in order, the blanks among them
// where asked, into the profile, or made into rows a block at a time on the
// scan's threads and written in order.
class TopValues {
public:
    TopValues(ColumnProfile& profile, const ProfileRequest& request, unsigned threads)
        : m_profile(profile),
          m_request(request),
          m_threads(threads),
          m_nullsWaiting(request.nullsAmongTop && profile.nulls > 0) {}

    bool Wanted() const { return !m_stopped && m_given < m_request.top; }

    // Blanks sort after every value, so among equal counts they come last.
    void Add(std::string_view key, std::string_view shown, std::int64_t count) {
        if (m_nullsWaiting && count < m_profile.nulls) {
            m_nullsWaiting = false;
            Give({}, {}, m_profile.nulls);
        }
        Give(key, shown, count);
    }

    void End() {
        if (m_nullsWaiting) {
            Give({}, {}, m_profile.nulls);
        }
        Flush();
    }

private:
    // Rows are made of so many values at once, in pieces of so many.
    static constexpr std::size_t kBlock = 1 << 16, kPiece = 1 << 12;

    // A value by its key (none for the blanks).
    struct Pending {
        std::string_view key, shown;
        std::int64_t count;
    };

    static CellValue ValueOf(const Pending& pending) {
        return pending.key.empty() ? CellValue{} : ValueOfKey(pending.key, pending.shown);
    }

    void Give(std::string_view key, std::string_view shown, std::int64_t count) {
        if (!Wanted()) {
            return;
        }
        ++m_given;
        if (!m_request.row) {
            m_profile.top.push_back({ValueOf({key, shown, count}), count});
            return;
        }
        m_pending.push_back({key, shown, count});
        if (m_pending.size() == kBlock) {
            Flush();
        }
    }

    void Flush() {
        if (m_pending.empty()) {
            return;
        }
        std::vector<std::string> pieces((m_pending.size() + kPiece - 1) / kPiece);
        RunTasks(pieces.size(), m_threads, [&](std::size_t piece) {
            CountedValue counted;
            const std::size_t end = std::min(m_pending.size(), (piece + 1) * kPiece);
            for (std::size_t i = piece * kPiece; i < end; ++i) {
                counted.value = ValueOf(m_pending[i]);
                counted.count = m_pending[i].count;
                m_request.row(m_profile, counted, pieces[piece]);
            }
        });
        for (std::string& piece : pieces) {
            if (!m_stopped && !m_request.write(piece)) {
                m_stopped = true;
            }
        }
        m_pending.clear();
    }

    ColumnProfile& m_profile;
    const ProfileRequest& m_request;
    const unsigned m_threads;
    bool m_nullsWaiting;
    bool m_stopped = false;
    std::size_t m_given = 0;
    std::vector<Pending> m_pending;
};

class ProfileJob {
public:
    ProfileJob(const Table& table, const ProfileRequest& request, const TextCollation& collation,
               const CodePageInfo& codePage)
        : m_table(table),
          m_request(request),
          m_collation(collation),
          m_codePage(codePage),
          m_context(table.Decoding()),
          m_budget(request.budgetBytes),
          m_moments(request.columns.size()) {
        for (std::size_t c = 0; c < request.columns.size(); ++c) {
            m_shared.push_back(std::make_unique<SharedCounts>(m_budget));
        }
    }

    JobEnd Run(const Progress& progress);
    std::vector<ColumnProfile> Results();
    JobEnd CountBins(std::vector<ColumnProfile>& profiles, const Progress& progress);

private:
    ThreadTally& NewThreadTally() {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_threads.push_back(
            std::make_unique<ThreadTally>(m_request.columns.size(), m_collation, m_codePage));
        return *m_threads.back();
    }

    void Count(const RecordChunk& chunk, ChunkTally& result, ThreadTally& thread);
    void MergeShare(std::size_t column, std::size_t share, MergedShare& merged) const;
    void Finish(ColumnProfile& profile, std::size_t column, std::vector<MergedShare>& shares,
                std::vector<Estimates>& parts);
    void FinishExact(ColumnProfile& profile, std::size_t column, std::vector<MergedShare>& shares);
    void TakeFirstValues(ColumnProfile& profile, const std::vector<MergedShare>& shares);
    void WriteEveryValue(ColumnProfile& profile, const std::vector<MergedShare>& shares);
    // The exactly counted values of an estimated column are estimated in so
    // many parts at once.
    static constexpr std::size_t kEstimatedParts = 16;
    void EstimateShares(std::size_t column, std::size_t first, Estimates& estimates);
    void FinishEstimated(ColumnProfile& profile, std::size_t column, std::vector<Estimates>& parts);
    void SetExtremes(ColumnProfile& profile, const Extremes& extremes) const;

    const Table& m_table;
    const ProfileRequest& m_request;
    const TextCollation& m_collation;
    const CodePageInfo& m_codePage;
    const DecodeContext m_context;
    MemoryBudget m_budget;
    std::vector<std::unique_ptr<SharedCounts>> m_shared;  // a column's
    std::mutex m_lock;
    std::vector<std::unique_ptr<ThreadTally>> m_threads;
    std::int64_t m_records = 0;
    std::vector<Moments> m_moments;  // merged in file order
    unsigned m_scanThreads = 1;
};

void ProfileJob::Count(const RecordChunk& chunk, ChunkTally& result, ThreadTally& thread) {
    const std::size_t columns = m_request.columns.size();
    result.records = 0;
    result.moments.assign(columns, Moments{});
    for (std::size_t i = 0; i < chunk.count; ++i) {
        const std::string_view record = chunk.Record(i);
        if (m_request.filter && !m_request.filter->Matches(record)) {
            continue;
        }
        ++result.records;
        for (std::size_t c = 0; c < columns; ++c) {
            ThreadColumn& column = thread.tallies[c];
            CellValue& value = thread.value;
            DecodeField(*m_request.columns[c], record, m_context, value);
            if (IsNumberKind(value.kind)) {
                const double number = NumberOf(value);
                if (!std::isnan(number)) {
                    result.moments[c].Add(number);
                }
            }
            thread.key.clear();
            if (!AppendValueKey(value, thread.key)) {
                ++column.nulls;
                continue;
            }
            column.unreadable += value.kind == CellValue::Kind::Unreadable;
            thread.shown.clear();
            AppendKeyShown(value, thread.shown);
            column.chunk.Add(thread.key, thread.shown, HashOf(thread.key), 1);
        }
    }
    for (std::size_t c = 0; c < columns; ++c) {
        thread.Hand(thread.tallies[c], *m_shared[c]);
    }
}

JobEnd ProfileJob::Run(const Progress& progress) {
    const std::int64_t total = m_table.WholeRecordCount();
    if (!progress(0, total)) {
        return JobEnd::Stopped;
    }
    struct Kept {
        ThreadTally* tally = nullptr;
    };
    bool stopped = false;
    const ScanPlan plan = ScanPlan::ForCounting();
    m_scanThreads = plan.threads;
    ParallelScan scan(m_table, plan);
    scan.RunKeeping<ChunkTally, Kept>(
        [this](const RecordChunk& chunk, ChunkTally& result, Kept& kept) {
            if (!kept.tally) {
                kept.tally = &NewThreadTally();
            }
            Count(chunk, result, *kept.tally);
        },
        [&](const RecordChunk& chunk, const ChunkTally& result) {
            m_records += result.records;
            for (std::size_t c = 0; c < m_moments.size(); ++c) {
                m_moments[c].Merge(result.moments[c]);
            }
            stopped = !progress(chunk.first + static_cast<std::int64_t>(chunk.count), total);
            return !stopped;
        });
    return stopped ? JobEnd::Stopped : JobEnd::Done;
}

void ProfileJob::SetExtremes(ColumnProfile& profile, const Extremes& extremes) const {
    if (!extremes.minSort.empty()) {
        profile.min = ValueOfKey(extremes.minKey, extremes.minShown);
        profile.max = ValueOfKey(extremes.maxKey, extremes.maxShown);
    }
    profile.shortest = extremes.shortest;
    profile.longest = extremes.longest;
}

// Each share of the values is merged, ordered and measured on a thread of
// its own; the shares are then combined.
void ProfileJob::MergeShare(std::size_t column, std::size_t s, MergedShare& share) const {
    const std::size_t wanted = m_request.top;
    {
        const ValueCounts& counts = m_shared[column]->shares[s]->counts;
        share.distinct = static_cast<std::int64_t>(counts.Size());
        SortKeyMaker maker(m_collation, m_codePage);
        LazySortKey sortKey(maker);
        const TextDecoder decoder(m_codePage);
        std::string text;
        // Only the first groups wanted are kept, in a heap whose top is the
        // last of them.
        const bool bounded = wanted < counts.Size();
        std::vector<Group> groups;
        groups.reserve(bounded ? wanted : counts.Size());
        std::vector<std::pair<double, std::int64_t>> places;
        counts.ForEach([&](const ValueCounts::Entry& entry) {
            const CellValue value = ValueOfKey(entry.key, entry.shown);
            sortKey.Reset(value);
            share.extremes.Add(value, entry.key, entry.shown, sortKey, decoder, text);
            if (!bounded) {
                groups.emplace_back(sortKey.Whole(), entry.key, entry.shown, entry.count);
            } else if (groups.size() < wanted) {
                groups.emplace_back(sortKey.Whole(), entry.key, entry.shown, entry.count);
                std::push_heap(groups.begin(), groups.end(), ComesFirst);
            } else if (wanted && ComesBefore(entry.count, sortKey, groups.front())) {
                std::pop_heap(groups.begin(), groups.end(), ComesFirst);
                groups.back() = Group(sortKey.Whole(), entry.key, entry.shown, entry.count);
                std::push_heap(groups.begin(), groups.end(), ComesFirst);
            }
            if (IsNumberKind(value.kind)) {
                const double number = NumberOf(value);
                if (!std::isnan(number)) {
                    places.emplace_back(number, entry.count);
                }
            } else if (m_request.histograms && (value.kind == CellValue::Kind::Date ||
                                                value.kind == CellValue::Kind::DateTime)) {
                // Only a histogram needs the dates in order.
                places.emplace_back(*AxisPlace(value), entry.count);
            }
        });
        SortFirst(groups, wanted);
        share.top = std::move(groups);
        std::sort(places.begin(), places.end());
        std::int64_t upTo = 0;
        for (const auto& [place, count] : places) {
            share.places.push_back(place);
            share.countsUpTo.push_back(upTo += count);
        }
    }
}

// The shares' first groups, each in order, taken in order: a heap of each
// share's next group.
void ProfileJob::TakeFirstValues(ColumnProfile& profile, const std::vector<MergedShare>& shares) {
    // The shares' first groups, each in order, taken in order: a heap of
    // each share's next group.
    std::vector<std::pair<const Group*, std::size_t>> heads;  // and the share's next place
    const auto later = [](const auto& a, const auto& b) { return ComesFirst(*b.first, *a.first); };
    std::vector<std::size_t> next(shares.size(), 1);
    for (std::size_t s = 0; s < shares.size(); ++s) {
        if (!shares[s].top.empty()) {
            heads.emplace_back(&shares[s].top.front(), s);
        }
    }
    std::make_heap(heads.begin(), heads.end(), later);
    if (!m_request.row) {
        profile.top.reserve(
            std::min<std::size_t>(m_request.top, static_cast<std::size_t>(profile.distinct) + 1));
    }
    TopValues top(profile, m_request, m_scanThreads);
    while (!heads.empty() && top.Wanted()) {
        std::pop_heap(heads.begin(), heads.end(), later);
        const auto [first, from] = heads.back();
        top.Add(first->key, first->shown, first->count);
        heads.pop_back();
        if (next[from] < shares[from].top.size()) {
            heads.emplace_back(&shares[from].top[next[from]++], from);
            std::push_heap(heads.begin(), heads.end(), later);
        }
    }
    top.End();
}

// Every value, in order, made into rows: the shares' groups are cut at the
// same values into parts of about kPart groups, and the parts, each merged
// on a thread of its own, are written one after the other.
void ProfileJob::WriteEveryValue(ColumnProfile& profile, const std::vector<MergedShare>& shares) {
    constexpr std::size_t kPart = 1 << 15;
    std::size_t total = 0;
    const MergedShare* largest = &shares.front();
    for (const MergedShare& share : shares) {
        total += share.top.size();
        largest = share.top.size() > largest->top.size() ? &share : largest;
    }
    const std::size_t parts = std::max<std::size_t>(1, total / kPart);
    // starts[j][s]: where part j begins in share s.
    std::vector<std::vector<std::size_t>> starts(parts + 1,
                                                 std::vector<std::size_t>(shares.size()));
    for (std::size_t s = 0; s < shares.size(); ++s) {
        starts[parts][s] = shares[s].top.size();
    }
    for (std::size_t j = 1; j < parts; ++j) {
        const Group& cut = largest->top[j * largest->top.size() / parts];
        for (std::size_t s = 0; s < shares.size(); ++s) {
            starts[j][s] = static_cast<std::size_t>(
                std::lower_bound(shares[s].top.begin(), shares[s].top.end(), cut, ComesFirst) -
                shares[s].top.begin());
        }
    }
    struct Part {
        std::string rows;
        std::size_t blanksAt = std::string::npos;  // where the blanks' row goes, if here
    };
    const auto make = [&](std::size_t j, Part& part) {
        std::vector<std::pair<const Group*, std::size_t>> heads;
        const auto later = [](const auto& a, const auto& b) {
            return ComesFirst(*b.first, *a.first);
        };
        std::vector<std::size_t> next = starts[j];
        for (std::size_t s = 0; s < shares.size(); ++s) {
            if (next[s] < starts[j + 1][s]) {
                heads.emplace_back(&shares[s].top[next[s]++], s);
            }
        }
        std::make_heap(heads.begin(), heads.end(), later);
        CountedValue counted;
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            const auto [group, from] = heads.back();
            heads.pop_back();
            if (next[from] < starts[j + 1][from]) {
                heads.emplace_back(&shares[from].top[next[from]++], from);
                std::push_heap(heads.begin(), heads.end(), later);
            }
            if (part.blanksAt == std::string::npos && group->count < profile.nulls) {
                part.blanksAt = part.rows.size();
            }
            counted.value = ValueOfKey(group->key, group->shown);
            counted.count = group->count;
            m_request.row(profile, counted, part.rows);
        }
    };
    // Blanks sort after every value, so among equal counts they come last.
    bool blanksWaiting = m_request.nullsAmongTop && profile.nulls > 0;
    std::string blanks;
    if (blanksWaiting) {
        m_request.row(profile, CountedValue{CellValue{}, profile.nulls}, blanks);
    }
    bool going = true;
    for (std::size_t first = 0; first < parts && going; first += m_scanThreads) {
        std::vector<Part> made(std::min<std::size_t>(m_scanThreads, parts - first));
        RunTasks(made.size(), m_scanThreads, [&](std::size_t i) { make(first + i, made[i]); });
        for (Part& part : made) {
            if (blanksWaiting && part.blanksAt != std::string::npos) {
                std::string rest = part.rows.substr(part.blanksAt);
                part.rows.resize(part.blanksAt);
                going = going && m_request.write(part.rows) && m_request.write(blanks);
                part.rows = std::move(rest);
                blanksWaiting = false;
            }
            going = going && m_request.write(part.rows);
        }
    }
    if (blanksWaiting && going) {
        m_request.write(blanks);
    }
}

void ProfileJob::FinishExact(ColumnProfile& profile, std::size_t column,
                             std::vector<MergedShare>& shares) {
    SharedCounts& shared = *m_shared[column];
    Extremes extremes;
    std::int64_t numbers = 0;
    for (MergedShare& share : shares) {
        profile.distinct += share.distinct;
        extremes.Merge(share.extremes);
        numbers += share.countsUpTo.empty() ? 0 : share.countsUpTo.back();
    }
    SetExtremes(profile, extremes);
    if (m_request.row && m_request.top > static_cast<std::size_t>(profile.distinct)) {
        WriteEveryValue(profile, shares);
    } else {
        TakeFirstValues(profile, shares);
    }
    // The values are in the profile now.
    for (const std::unique_ptr<SharedCounts::Share>& share : shared.shares) {
        share->counts.Clear();
    }
    if (m_request.histograms && HasHistogram(*profile.column)) {
        profile.histogram = BinShares(*profile.column, shares);
    }
    // A date column's places are not numbers.
    if (numbers && profile.numbers) {
        const auto atRank = [&shares](std::int64_t rank) { return NumberAtRank(shares, rank); };
        profile.q1 = Quantile(numbers, 0.25, atRank);
        profile.median = Quantile(numbers, 0.5, atRank);
        profile.q3 = Quantile(numbers, 0.75, atRank);
    }
}

// The values of a column counted exactly before the budget ran out, those of
// every so many shares from the first given, as estimates.
void ProfileJob::EstimateShares(std::size_t column, std::size_t first, Estimates& estimates) {
    ThreadTally estimator(0, m_collation, m_codePage);
    for (std::size_t s = first; s < SharedCounts::kShares; s += kEstimatedParts) {
        ValueCounts& counts = m_shared[column]->shares[s]->counts;
        counts.ForEach(
            [&](const ValueCounts::Entry& entry) { estimator.EstimateEntry(estimates, entry); });
        counts.Clear();
    }
}

void ProfileJob::FinishEstimated(ColumnProfile& profile, std::size_t column,
                                 std::vector<Estimates>& parts) {
    profile.exact = false;
    Estimates merged;
    const auto merge = [&merged](const Estimates& estimates) {
        merged.distinct.Merge(estimates.distinct);
        merged.frequent.Merge(estimates.frequent);
        merged.quantiles.Merge(estimates.quantiles);
        merged.extremes.Merge(estimates.extremes);
    };
    for (const std::unique_ptr<ThreadTally>& thread : m_threads) {
        if (const std::unique_ptr<Estimates>& estimates = thread->tallies[column].estimates) {
            merge(*estimates);
        }
    }
    for (const Estimates& part : parts) {
        merge(part);
    }
    profile.distinct = merged.distinct.Estimate();
    SetExtremes(profile, merged.extremes);
    // Ties among the counters go in the sort's order too.
    SortKeyMaker maker(m_collation, m_codePage);
    const std::vector<ValueCounts::Entry> counters = merged.frequent.Counters();
    std::vector<Group> groups;
    std::string sortKey;
    for (const ValueCounts::Entry& counted : counters) {
        sortKey.clear();
        maker.Append(ValueOfKey(counted.key, counted.shown), sortKey);
        groups.emplace_back(sortKey, counted.key, counted.shown, counted.count);
    }
    SortFirst(groups, m_request.top);
    TopValues top(profile, m_request, m_scanThreads);
    for (std::size_t i = 0; i < groups.size() && top.Wanted(); ++i) {
        top.Add(groups[i].key, groups[i].shown, groups[i].count);
    }
    top.End();
    const std::int64_t numbers = merged.quantiles.Count();
    if (numbers) {
        const auto atRank = [&merged](std::int64_t rank) { return merged.quantiles.AtRank(rank); };
        profile.q1 = Quantile(numbers, 0.25, atRank);
        profile.median = Quantile(numbers, 0.5, atRank);
        profile.q3 = Quantile(numbers, 0.75, atRank);
    }
}

void ProfileJob::Finish(ColumnProfile& profile, std::size_t column,
                        std::vector<MergedShare>& shares, std::vector<Estimates>& parts) {
    profile.column = m_request.columns[column];
    profile.records = m_records;
    for (const std::unique_ptr<ThreadTally>& thread : m_threads) {
        profile.nulls += thread->tallies[column].nulls;
        profile.unreadable += thread->tallies[column].unreadable;
    }
    const Moments& moments = m_moments[column];
    profile.numbers = moments.count;
    profile.sum = moments.sum;
    profile.mean = moments.count ? moments.sum / static_cast<double>(moments.count) : 0;
    profile.stddev = moments.count > 1
                         ? std::sqrt(moments.squares / static_cast<double>(moments.count - 1))
                         : std::nan("");
    if (m_shared[column]->estimating.load()) {
        FinishEstimated(profile, column, parts);
    } else {
        FinishExact(profile, column, shares);
    }
}

// The shares of every column are merged (or, of an estimated column,
// estimated) on the scan's threads at once, then each column's are combined.
std::vector<ColumnProfile> ProfileJob::Results() {
    const std::size_t columns = m_request.columns.size();
    std::vector<std::vector<MergedShare>> merged(columns);
    std::vector<std::vector<Estimates>> parts(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        if (m_shared[c]->estimating.load()) {
            parts[c].resize(kEstimatedParts);
        } else {
            merged[c].resize(SharedCounts::kShares);
        }
    }
    RunTasks(columns * SharedCounts::kShares, m_scanThreads, [&](std::size_t task) {
        const std::size_t c = task / SharedCounts::kShares, s = task % SharedCounts::kShares;
        if (!merged[c].empty()) {
            MergeShare(c, s, merged[c][s]);
        } else if (s < kEstimatedParts) {
            EstimateShares(c, s, parts[c][s]);
        }
    });
    std::vector<ColumnProfile> profiles(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        Finish(profiles[c], c, merged[c], parts[c]);
    }
    return profiles;
}

// The histograms of the columns whose values did not fit the budget, counted
// in a second pass over the records between the least and greatest values
// found in the first (none where one of them is an infinite number).
JobEnd ProfileJob::CountBins(std::vector<ColumnProfile>& profiles, const Progress& progress) {
    struct Binned {
        ColumnProfile& profile;
        HistogramEdges edges;
    };
    std::vector<Binned> binned;
    for (ColumnProfile& profile : profiles) {
        if (!m_request.histograms || profile.exact || !HasHistogram(*profile.column) ||
            !profile.min) {
            continue;
        }
        const std::optional<double> low = AxisPlace(*profile.min), high = AxisPlace(*profile.max);
        if (low && high) {
            binned.push_back({profile, HistogramEdges(*profile.column, *low, *high)});
        }
    }
    if (binned.empty()) {
        return JobEnd::Done;
    }
    using Counts = std::vector<std::vector<std::int64_t>>;  // a column's, a bin's
    Counts counts;
    for (const Binned& each : binned) {
        counts.emplace_back(each.edges.Bins());
    }
    const std::int64_t total = m_table.WholeRecordCount();
    if (!progress(0, total)) {
        return JobEnd::Stopped;
    }
    struct Kept {
        CellValue value;
    };
    bool stopped = false;
    ParallelScan scan(m_table, ScanPlan::ForCounting());
    scan.RunKeeping<Counts, Kept>(
        [&](const RecordChunk& chunk, Counts& result, Kept& kept) {
            result.resize(binned.size());
            for (std::size_t b = 0; b < binned.size(); ++b) {
                result[b].assign(binned[b].edges.Bins(), 0);
            }
            for (std::size_t i = 0; i < chunk.count; ++i) {
                const std::string_view record = chunk.Record(i);
                if (m_request.filter && !m_request.filter->Matches(record)) {
                    continue;
                }
                for (std::size_t b = 0; b < binned.size(); ++b) {
                    DecodeField(*binned[b].profile.column, record, m_context, kept.value);
                    if (const std::optional<double> place = AxisPlace(kept.value)) {
                        ++result[b][binned[b].edges.BinOf(*place)];
                    }
                }
            }
        },
        [&](const RecordChunk& chunk, const Counts& result) {
            for (std::size_t b = 0; b < binned.size(); ++b) {
                for (std::size_t bin = 0; bin < result[b].size(); ++bin) {
                    counts[b][bin] += result[b][bin];
                }
            }
            stopped = !progress(chunk.first + static_cast<std::int64_t>(chunk.count), total);
            return !stopped;
        });
    if (stopped) {
        return JobEnd::Stopped;
    }
    for (std::size_t b = 0; b < binned.size(); ++b) {
        binned[b].profile.histogram = binned[b].edges.Made(counts[b]);
    }
    return JobEnd::Done;
}

}  // namespace

Profiles ProfileColumns(const Table& table, const ProfileRequest& request,
                        const TextCollation& collation, const CodePageInfo& codePage,
                        const Progress& progress) {
    try {
        ProfileJob job(table, request, collation, codePage);
        if (const JobEnd end = job.Run(progress); end != JobEnd::Done) {
            return {end, {}};
        }
        std::vector<ColumnProfile> profiles = job.Results();
        if (const JobEnd end = job.CountBins(profiles, progress); end != JobEnd::Done) {
            return {end, {}};
        }
        return {JobEnd::Done, std::move(profiles)};
    } catch (const std::bad_alloc&) {
        return {JobEnd::OutOfMemory, {}};
    }
}

}  // namespace tabulon::records
