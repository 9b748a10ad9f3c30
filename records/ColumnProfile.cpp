#include "ColumnProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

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

double NumberOf(const CellValue& value) {
    switch (value.kind) {
        case CellValue::Kind::Number: return std::strtod(value.text.c_str(), nullptr);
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
        squares += other.squares +
                   delta * delta * static_cast<double>(count) * static_cast<double>(other.count) /
                       total;
        sum += other.sum;
        count += other.count;
    }
};

// The first and last values in the sort's order and the shortest and longest
// texts, of the values shown them.
struct Extremes {
    std::string minSort, maxSort;  // empty while none is shown
    std::string minKey, minShown, maxKey, maxShown;
    std::optional<std::int64_t> shortest, longest;

    void Add(const CellValue& value, std::string_view key, std::string_view shown,
             SortKeyMaker& maker, std::string& sortKey, const TextDecoder& decoder,
             std::string& text) {
        if (value.kind == CellValue::Kind::Text) {
            text.clear();
            decoder.AppendUtf8(value.text, text);
            const std::int64_t length = Characters(text);
            shortest = std::min(shortest.value_or(length), length);
            longest = std::max(longest.value_or(length), length);
        }
        sortKey.clear();
        maker.Append(value, sortKey);
        if (sortKey[0] != kSortValue && sortKey[0] != kSortBinary) {
            return;
        }
        if (minSort.empty() || sortKey < minSort) {
            minSort = sortKey;
            minKey = key;
            minShown = shown;
        }
        if (maxSort.empty() || sortKey > maxSort) {
            maxSort = sortKey;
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

// What a thread holds of one column's values.
struct ThreadColumn {
    explicit ThreadColumn(MemoryBudget& budget) : counts(budget) {}
    ValueCounts counts;  // while exact
    std::unique_ptr<Estimates> estimates;
    std::int64_t nulls = 0, unreadable = 0;
};

// What a thread keeps from chunk to chunk: its columns' values and storage
// for the value in hand.
struct ThreadTally {
    ThreadTally(std::size_t columns, MemoryBudget& budget, const TextCollation& collation,
                const CodePageInfo& codePage)
        : maker(collation, codePage), decoder(codePage) {
        tallies.reserve(columns);
        for (std::size_t i = 0; i < columns; ++i) {
            tallies.emplace_back(budget);
        }
    }

    std::vector<ThreadColumn> tallies;
    SortKeyMaker maker;
    TextDecoder decoder;
    CellValue value;
    std::string key, shown, sortKey, text;

    // Feeds the estimates with a value counted count times.
    void Estimate(ThreadColumn& column, const CellValue& of, std::string_view valueKey,
                  std::string_view valueShown, std::int64_t count) {
        Estimates& estimates = *column.estimates;
        estimates.distinct.Add(HashOf(valueKey));
        estimates.frequent.Add(valueKey, valueShown, count);
        if (IsNumberKind(of.kind)) {
            const double number = NumberOf(of);
            if (!std::isnan(number)) {
                estimates.quantiles.Add(number, count);
            }
        }
        estimates.extremes.Add(of, valueKey, valueShown, maker, sortKey, decoder, text);
    }

    // The column's exact counts turned into estimates, and its memory given back.
    void StartEstimating(ThreadColumn& column) {
        if (column.estimates) {
            return;
        }
        column.estimates = std::make_unique<Estimates>();
        column.counts.ForEach([&](const ValueCounts::Entry& entry) {
            Estimate(column, ValueOfKey(entry.key, entry.shown), entry.key, entry.shown,
                     entry.count);
        });
        column.counts.Clear();
    }
};

// A chunk's share of what depends on the order the numbers are added in, so
// that sums come out the same in every run.
struct ChunkTally {
    std::int64_t records = 0;
    std::vector<Moments> moments;
};

// A group of equal values as the merge orders them.
struct Group {
    std::string sortKey;
    std::string_view key, shown;
    std::int64_t count;
};

bool ComesFirst(const Group& a, const Group& b) {
    return a.count != b.count ? a.count > b.count : a.sortKey < b.sortKey;
}

// A double's bits as an unsigned number of the same order.
std::uint64_t OrderedBits(double number) {
    std::uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double FromOrderedBits(std::uint64_t ordered) {
    const std::uint64_t bits =
        ordered >> 63 ? ordered & ~(std::uint64_t{1} << 63) : ~ordered;
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

// One share of a column's exact values, merged from every thread's: the
// values whose hash falls in the share.
struct MergedShare {
    explicit MergedShare(MemoryBudget& budget) : counts(budget) {}
    ValueCounts counts;
    std::vector<Group> top;  // the first of its groups, in order
    Extremes extremes;
    std::vector<double> numbers;         // ascending
    std::vector<std::int64_t> countsUpTo;  // of numbers[0..i]
};

// The number of the rank (from 0) among the shares' numbers.
double NumberAtRank(const std::vector<MergedShare>& shares, std::int64_t rank) {
    std::uint64_t low = std::numeric_limits<std::uint64_t>::max(), high = 0;
    for (const MergedShare& share : shares) {
        if (!share.numbers.empty()) {
            low = std::min(low, OrderedBits(share.numbers.front()));
            high = std::max(high, OrderedBits(share.numbers.back()));
        }
    }
    // The least number with more than rank numbers at or below it.
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        const double number = FromOrderedBits(middle);
        std::int64_t atOrBelow = 0;
        for (const MergedShare& share : shares) {
            const auto end = std::upper_bound(share.numbers.begin(), share.numbers.end(), number);
            if (end != share.numbers.begin()) {
                atOrBelow += share.countsUpTo[static_cast<std::size_t>(end - share.numbers.begin()) - 1];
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
          m_estimating(request.columns.size()),
          m_moments(request.columns.size()) {}

    JobEnd Run(const Progress& progress);
    std::vector<ColumnProfile> Results();

private:
    ThreadTally& NewThreadTally() {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_threads.push_back(std::make_unique<ThreadTally>(m_request.columns.size(), m_budget,
                                                          m_collation, m_codePage));
        return *m_threads.back();
    }

    void Count(const RecordChunk& chunk, ChunkTally& result, ThreadTally& thread);
    void Finish(ColumnProfile& profile, std::size_t column);
    void FinishExact(ColumnProfile& profile, std::size_t column, unsigned threads);
    void FinishEstimated(ColumnProfile& profile, std::size_t column);
    void SetExtremes(ColumnProfile& profile, const Extremes& extremes) const;
    void AddTopValue(ColumnProfile& profile, std::string_view key, std::string_view shown,
                     std::int64_t count) const;

    const Table& m_table;
    const ProfileRequest& m_request;
    const TextCollation& m_collation;
    const CodePageInfo& m_codePage;
    const DecodeContext m_context;
    MemoryBudget m_budget;
    // Whether a column's values no longer fit, set by the thread that finds so.
    std::vector<std::atomic<bool>> m_estimating;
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
    for (std::size_t c = 0; c < columns; ++c) {
        if (m_estimating[c].load(std::memory_order_relaxed)) {
            thread.StartEstimating(thread.tallies[c]);
        }
    }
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
            if (!column.estimates) {
                if (column.counts.Add(thread.key, thread.shown, HashOf(thread.key), 1)) {
                    continue;
                }
                m_estimating[c].store(true, std::memory_order_relaxed);
                thread.StartEstimating(column);
            }
            thread.Estimate(column, value, thread.key, thread.shown, 1);
        }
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
    const ScanPlan plan = ScanPlan::ForMakingRows();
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

void ProfileJob::AddTopValue(ColumnProfile& profile, std::string_view key, std::string_view shown,
                             std::int64_t count) const {
    profile.top.push_back({ValueOfKey(key, shown), count});
}

// Each share of the values is merged, ordered and measured on a thread of
// its own; the shares are then combined.
void ProfileJob::FinishExact(ColumnProfile& profile, std::size_t column, unsigned threads) {
    const std::size_t shareCount = std::max(1u, threads);
    MemoryBudget unbounded(std::numeric_limits<std::int64_t>::max() / 2);
    std::vector<MergedShare> shares;
    shares.reserve(shareCount);
    for (std::size_t i = 0; i < shareCount; ++i) {
        shares.emplace_back(unbounded);
    }
    const std::size_t wanted = m_request.top;
    RunTasks(shareCount, threads, [&](std::size_t s) {
        MergedShare& share = shares[s];
        for (const std::unique_ptr<ThreadTally>& thread : m_threads) {
            thread->tallies[column].counts.ForEach([&](const ValueCounts::Entry& entry) {
                if ((std::uint64_t{entry.hash} * shareCount >> 32) == s) {
                    share.counts.Add(entry.key, entry.shown, entry.hash, entry.count);
                }
            });
        }
        SortKeyMaker maker(m_collation, m_codePage);
        const TextDecoder decoder(m_codePage);
        std::string sortKey, text;
        std::vector<Group> groups;
        groups.reserve(share.counts.Size());
        std::vector<std::pair<double, std::int64_t>> numbers;
        share.counts.ForEach([&](const ValueCounts::Entry& entry) {
            const CellValue value = ValueOfKey(entry.key, entry.shown);
            share.extremes.Add(value, entry.key, entry.shown, maker, sortKey, decoder, text);
            groups.push_back({sortKey, entry.key, entry.shown, entry.count});
            if (IsNumberKind(value.kind)) {
                const double number = NumberOf(value);
                if (!std::isnan(number)) {
                    numbers.emplace_back(number, entry.count);
                }
            }
        });
        const std::size_t kept = std::min(wanted, groups.size());
        std::partial_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(kept),
                          groups.end(), ComesFirst);
        groups.resize(kept);
        share.top = std::move(groups);
        std::sort(numbers.begin(), numbers.end());
        std::int64_t upTo = 0;
        for (const auto& [number, count] : numbers) {
            share.numbers.push_back(number);
            share.countsUpTo.push_back(upTo += count);
        }
    });
    for (const std::unique_ptr<ThreadTally>& thread : m_threads) {
        thread->tallies[column].counts.Clear();
    }
    std::vector<Group> top;
    Extremes extremes;
    std::int64_t numbers = 0;
    for (MergedShare& share : shares) {
        profile.distinct += static_cast<std::int64_t>(share.counts.Size());
        extremes.Merge(share.extremes);
        top.insert(top.end(), share.top.begin(), share.top.end());
        numbers += share.countsUpTo.empty() ? 0 : share.countsUpTo.back();
    }
    SetExtremes(profile, extremes);
    const std::size_t kept = std::min(m_request.top, top.size());
    std::partial_sort(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(kept), top.end(),
                      ComesFirst);
    for (std::size_t i = 0; i < kept; ++i) {
        AddTopValue(profile, top[i].key, top[i].shown, top[i].count);
    }
    if (numbers) {
        const auto atRank = [&shares](std::int64_t rank) { return NumberAtRank(shares, rank); };
        profile.q1 = Quantile(numbers, 0.25, atRank);
        profile.median = Quantile(numbers, 0.5, atRank);
        profile.q3 = Quantile(numbers, 0.75, atRank);
    }
}

void ProfileJob::FinishEstimated(ColumnProfile& profile, std::size_t column) {
    profile.exact = false;
    Estimates merged;
    for (const std::unique_ptr<ThreadTally>& thread : m_threads) {
        ThreadColumn& tally = thread->tallies[column];
        thread->StartEstimating(tally);
        merged.distinct.Merge(tally.estimates->distinct);
        merged.frequent.Merge(tally.estimates->frequent);
        merged.quantiles.Merge(tally.estimates->quantiles);
        merged.extremes.Merge(tally.estimates->extremes);
        tally.estimates.reset();
    }
    profile.distinct = merged.distinct.Estimate();
    SetExtremes(profile, merged.extremes);
    // Ties among the counters go in the sort's order too.
    SortKeyMaker maker(m_collation, m_codePage);
    std::vector<std::pair<std::string, FrequentValues::Counted>> counters =
        merged.frequent.Counters();
    std::vector<Group> groups;
    for (const auto& [key, counted] : counters) {
        std::string sortKey;
        maker.Append(ValueOfKey(key, counted.shown), sortKey);
        groups.push_back({std::move(sortKey), key, counted.shown, counted.count});
    }
    std::sort(groups.begin(), groups.end(), ComesFirst);
    for (std::size_t i = 0; i < std::min(m_request.top, groups.size()); ++i) {
        AddTopValue(profile, groups[i].key, groups[i].shown, groups[i].count);
    }
    const std::int64_t numbers = merged.quantiles.Count();
    if (numbers) {
        const auto atRank = [&merged](std::int64_t rank) { return merged.quantiles.AtRank(rank); };
        profile.q1 = Quantile(numbers, 0.25, atRank);
        profile.median = Quantile(numbers, 0.5, atRank);
        profile.q3 = Quantile(numbers, 0.75, atRank);
    }
}

void ProfileJob::Finish(ColumnProfile& profile, std::size_t column) {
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
    if (m_estimating[column].load()) {
        FinishEstimated(profile, column);
    } else {
        FinishExact(profile, column, m_scanThreads);
    }
    if (m_request.nullsAmongTop && profile.nulls) {
        // Blanks sort after every value, so among equal counts they come last.
        const auto place = std::find_if(profile.top.begin(), profile.top.end(),
                                        [&](const CountedValue& counted) {
                                            return counted.count < profile.nulls;
                                        });
        profile.top.insert(place, CountedValue{CellValue{}, profile.nulls});
        if (profile.top.size() > m_request.top) {
            profile.top.pop_back();
        }
    }
}

std::vector<ColumnProfile> ProfileJob::Results() {
    std::vector<ColumnProfile> profiles(m_request.columns.size());
    for (std::size_t c = 0; c < profiles.size(); ++c) {
        Finish(profiles[c], c);
    }
    return profiles;
}

}  // namespace

Profiles ProfileColumns(const Table& table, const ProfileRequest& request,
                        const TextCollation& collation, const CodePageInfo& codePage,
                        const Progress& progress) {
    try {
        ProfileJob job(table, request, collation, codePage);
        const JobEnd end = job.Run(progress);
        if (end != JobEnd::Done) {
            return {end, {}};
        }
        return {JobEnd::Done, job.Results()};
    } catch (const std::bad_alloc&) {
        return {JobEnd::OutOfMemory, {}};
    }
}

}  // namespace tabulon::records
