#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "table/CellValue.h"
#include "table/Column.h"

namespace tabulon::records {

// A range of a column's values and how many of the records counted hold one
// in it: from from up to, not including, to, but for the last bin, which
// ends at the greatest value and holds it.
struct HistogramBin {
    CellValue from, to;  // numbers as doubles, dates and date-times as they are
    std::int64_t count = 0;
};

// Where a number, a date or a date-time stands on a histogram's axis:
// numbers as themselves, dates as the milliseconds from 1970-01-01 to their
// start; none for other values and numbers that are not finite.
std::optional<double> AxisPlace(const CellValue& value);

// The bins of a number or date column's values from low to high (places on
// the axis), edged where a person reads them at a glance: at multiples of 1,
// 2 or 5 times a power of ten for numbers, never finer than the column's
// decimals; at the start of a minute, hour, day, Monday's week, month or
// year for dates. The finest such edges that make at most kMostBins bins;
// one bin when low is high.
class HistogramEdges {
public:
    static constexpr std::size_t kMostBins = 30;

    HistogramEdges(const Column& column, double low, double high);

    std::size_t Bins() const { return m_inner.size() + 1; }
    // The bin of a place from low to high.
    std::size_t BinOf(double place) const;
    // The edges between the bins, ascending: bin i holds the places from
    // inner[i - 1] up to inner[i].
    const std::vector<double>& Inner() const { return m_inner; }
    // The bins with these counts (one a bin), the first from low and the
    // last to high.
    std::vector<HistogramBin> Made(const std::vector<std::int64_t>& counts) const;

private:
    CellValue ValueAt(double place) const;

    bool m_dates, m_withTime;
    double m_low, m_high;
    std::vector<double> m_inner;
};

}  // namespace tabulon::records
