/*
 * Estimates a column's distinct count, its most frequent values and its quantiles without keeping
 * all values. Each of the three summaries is filled by Add, can take in another of its type by
 * Merge, and is then read. The distinct sketch keeps only maxima, the frequent values are cut back
 * when they grow too many, and the quantile sketch halves a full level into the next one.
 */
#include "ValueSketches.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace tabulon::records {

void DistinctSketch::Add(std::uint64_t hash) {
    // Hashes of short keys vary little in their top bits: mixed first.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 33;
    // The top 14 bits pick one of 16,384 registers; the other 50 give the rank.
    const std::size_t index = hash >> (64 - kPrecision);
    const std::uint64_t rest = hash << kPrecision;
    // The rank is the place of the first set bit: bits starting 0001 give 4. With none set it is
    // 51, and zero must not reach __builtin_clzll, whose result is then undefined.
    const int rank = rest ? __builtin_clzll(rest) + 1 : 64 - kPrecision + 1;
    // Keeping the maximum means that adding the same hash again changes nothing.
    m_registers[index] = std::max(m_registers[index], static_cast<std::uint8_t>(rank));
}

// Gives the same registers as one sketch that had been given the hashes of both.
void DistinctSketch::Merge(const DistinctSketch& other) {
    for (std::size_t i = 0; i < kRegisters; ++i) {
        m_registers[i] = std::max(m_registers[i], other.m_registers[i]);
    }
}

std::int64_t DistinctSketch::Estimate() const {
    const double m = kRegisters;
    double sum = 0;
    std::size_t zeros = 0;
    for (const std::uint8_t rank : m_registers) {
        sum += std::ldexp(1.0, -rank);
        zeros += rank == 0;
    }
    const double alpha = 0.7213 / (1 + 1.079 / m);
    double estimate = alpha * m * m / sum;
    // Few values leave registers empty, and their count tells better.
    if (estimate <= 2.5 * m && zeros > 0) {
        estimate = m * std::log(m / static_cast<double>(zeros));
    }
    return std::llround(estimate);
}

// The budget is too large to be a limit in practice; Reduce keeps the size down. It must be made
// before the counters, which are built on it.
FrequentValues::FrequentValues()
    : m_budget(std::make_unique<MemoryBudget>(std::numeric_limits<std::int64_t>::max() / 4)),
      m_counters(*m_budget) {}

void FrequentValues::Add(std::string_view key, std::string_view shown, std::uint64_t hash,
                         std::int64_t count) {
    m_counters.Add(key, shown, hash, count);
    if (m_counters.Size() > 2 * kKept) {
        Reduce();
    }
}

void FrequentValues::Merge(const FrequentValues& other) {
    other.m_counters.ForEach([this](const ValueCounts::Entry& entry) {
        Add(entry.key, entry.shown, entry.hash, entry.count);
    });
}

// The counters left are laid anew, so that the dropped ones leave no holes.
void FrequentValues::Reduce() {
    std::vector<std::int64_t> counts;
    counts.reserve(m_counters.Size());
    m_counters.ForEach([&counts](const ValueCounts::Entry& entry) { counts.push_back(entry.count); });
    // Puts the 2,049th largest count at index kKept without a full sort. Add calls this only with
    // more than 4,096 counters, so that index exists.
    std::nth_element(counts.begin(), counts.begin() + kKept, counts.end(), std::greater<>());
    const std::int64_t taken = counts[kKept];
    ValueCounts kept(*m_budget);
    kept.Reserve(kKept);
    m_counters.ForEach([&](const ValueCounts::Entry& entry) {
        // Counts equal to the one taken go too, so at most kKept stay. If kKept were 2, counts 9,
        // 5, 3, 1 would become 6 and 2.
        if (entry.count > taken) {
            kept.Add(entry.key, entry.shown, entry.hash, entry.count - taken);
        }
    });
    m_counters = std::move(kept);
}

std::vector<ValueCounts::Entry> FrequentValues::Counters() const {
    std::vector<ValueCounts::Entry> counters;
    m_counters.ForEach([&counters](const ValueCounts::Entry& entry) { counters.push_back(entry); });
    std::sort(counters.begin(), counters.end(),
              [](const auto& a, const auto& b) { return a.count > b.count; });
    return counters;
}

// A count of 5, binary 101, puts the value once at level 0 and once at level 2, for weights 1 and
// 4. The count must not be negative, as shifting would never bring it to zero.
void QuantileSketch::Add(double value, std::int64_t count) {
    m_count += count;
    // A value counted c times stands at each level whose bit c has.
    for (std::size_t level = 0; count; ++level, count >>= 1) {
        if (!(count & 1)) {
            continue;
        }
        if (m_levels.size() <= level) {
            m_levels.resize(level + 1);
            m_odd.resize(level + 1);
        }
        m_levels[level].push_back(value);
        if (m_levels[level].size() >= kCapacity) {
            Compact(level);
        }
    }
}

void QuantileSketch::Compact(std::size_t level) {
    // The level above is made before the references below are taken, since a resize may move the
    // vectors.
    if (m_levels.size() <= level + 1) {
        m_levels.resize(level + 2);
        m_odd.resize(level + 2);
    }
    std::vector<double>& numbers = m_levels[level];
    std::sort(numbers.begin(), numbers.end());
    // Each pair of numbers becomes one of twice the weight; an odd one out,
    // the largest, stays where it is.
    const bool leftOver = numbers.size() % 2 != 0;
    const std::size_t paired = numbers.size() - (leftOver ? 1 : 0);
    std::vector<double>& above = m_levels[level + 1];
    // Starting at the first and the second in turn keeps the ranks from drifting one way: of 1, 3,
    // 5, 7 it is 1 and 5 that go up, or 3 and 7.
    for (std::size_t i = m_odd[level] ? 1 : 0; i < paired; i += 2) {
        above.push_back(numbers[i]);
    }
    m_odd[level] = !m_odd[level];
    // This level is finished before the call below, which may resize m_levels and leave both
    // references dangling.
    numbers.erase(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(paired));
    if (above.size() >= kCapacity) {
        Compact(level + 1);
    }
}

void QuantileSketch::Merge(const QuantileSketch& other) {
    m_count += other.m_count;
    if (m_levels.size() < other.m_levels.size()) {
        m_levels.resize(other.m_levels.size());
        m_odd.resize(other.m_levels.size());
    }
    for (std::size_t level = 0; level < other.m_levels.size(); ++level) {
        m_levels[level].insert(m_levels[level].end(), other.m_levels[level].begin(),
                               other.m_levels[level].end());
    }
    // Runs upwards and reads the size anew each time, as Compact can fill or add levels above.
    for (std::size_t level = 0; level < m_levels.size(); ++level) {
        if (m_levels[level].size() >= kCapacity) {
            Compact(level);
        }
    }
}

std::vector<std::pair<double, std::int64_t>> QuantileSketch::Weighted() const {
    std::vector<std::pair<double, std::int64_t>> weighted;
    for (std::size_t level = 0; level < m_levels.size(); ++level) {
        for (const double number : m_levels[level]) {
            weighted.emplace_back(number, std::int64_t{1} << level);
        }
    }
    std::sort(weighted.begin(), weighted.end());
    return weighted;
}

// Walks the numbers in ascending order until their weights pass the rank. With 10, 20 and 30 of
// weights 1, 2 and 4, rank 0 gives 10, rank 2 gives 20 and rank 3 gives 30.
double QuantileSketch::AtRank(std::int64_t rank) const {
    // The weights add up to the count: a pair goes up a level as one of
    // twice the weight.
    std::int64_t below = 0;
    const std::vector<std::pair<double, std::int64_t>> weighted = Weighted();
    for (const auto& [number, weight] : weighted) {
        below += weight;
        if (below > rank) {
            return number;
        }
    }
    // A rank at or past the count gives the largest number kept; an empty sketch gives NaN.
    return weighted.empty() ? std::nan("") : weighted.back().first;
}

}  // namespace tabulon::records
