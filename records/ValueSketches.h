#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

#include "ValueCounts.h"

namespace tabulon::records {

// What a profile estimates once a column's distinct values no longer fit its
// memory budget, each in memory of a fixed size, and each merged from the
// parts the threads of a scan made.

// The number of distinct values, by HyperLogLog over 2^14 registers of the
// values' 64-bit hashes: a standard error of 1.04 / 128, 0.81%; within 3%
// but for about one count in 10,000.
class DistinctSketch {
public:
    DistinctSketch() : m_registers(kRegisters, 0) {}

    void Add(std::uint64_t hash);
    void Merge(const DistinctSketch& other);
    std::int64_t Estimate() const;

    static constexpr int kPrecision = 14;
    static constexpr std::size_t kRegisters = std::size_t{1} << kPrecision;

private:
    std::vector<std::uint8_t> m_registers;
};

// The most frequent values (Misra and Gries' summary): at most 2 x kKept
// counters; when more are needed, the (kKept + 1)th largest count is taken
// from every counter and those left at nothing are dropped. A count is never
// above the value's true count, and below it by at most the values added
// divided by kKept + 1; a value counted more often than that is always
// among the counters. Merging two summaries keeps the bound for the values
// of both.
class FrequentValues {
public:
    FrequentValues();

    // hash: the key's, as std::hash gives it.
    void Add(std::string_view key, std::string_view shown, std::uint64_t hash, std::int64_t count);
    void Merge(const FrequentValues& other);
    // The counters, largest first.
    std::vector<ValueCounts::Entry> Counters() const;

    static constexpr std::size_t kKept = 2048;

private:
    void Reduce();

    // Its own, as the summary's size is fixed.
    std::unique_ptr<MemoryBudget> m_budget;
    ValueCounts m_counters;
};

// Quantiles of numbers in the manner of Karnin, Lang and Liberty's sketch:
// levels of at most kCapacity numbers, level h standing for 2^h values each;
// a full level is sorted and every other number of it, beginning at the
// first and the second in turn, goes up a level. A rank it gives is off by
// at most the values added times the levels over kCapacity: 0.3% of ten
// million values, 0.6% of four billion.
class QuantileSketch {
public:
    void Add(double value, std::int64_t count);
    void Merge(const QuantileSketch& other);
    // The number of the rank (from 0, of the values in ascending order).
    double AtRank(std::int64_t rank) const;
    std::int64_t Count() const { return m_count; }

    static constexpr std::size_t kCapacity = 4096;

private:
    void Compact(std::size_t level);
    std::vector<std::pair<double, std::int64_t>> Weighted() const;

    std::vector<std::vector<double>> m_levels;
    std::vector<bool> m_odd;  // whether a level keeps its second number next time
    std::int64_t m_count = 0;
};

}  // namespace tabulon::records
