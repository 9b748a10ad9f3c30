#include "HistogramBins.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ColumnKinds.h"
#include "table/CalendarDate.h"

namespace tabulon::records {

namespace {

constexpr double kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// One way of edging: edge(k) the k-th edge of all, first the number of the
// edge at or below a place.
struct Edging {
    std::function<double(std::int64_t)> edge;
    std::function<std::int64_t(double)> first;
};

// The edges of an edging from the one at or below low up to the first above
// high, or none when they would make more bins than wanted.
std::optional<std::vector<double>> EdgesOf(const Edging& edging, double low, double high) {
    std::int64_t k = edging.first(low);
    // The first guess may be one off where the edge is not exact.
    while (edging.edge(k) > low) {
        --k;
    }
    while (edging.edge(k + 1) <= low) {
        ++k;
    }
    std::vector<double> edges{edging.edge(k)};
    while (edges.back() <= high) {
        if (edges.size() > HistogramEdges::kMostBins) {
            return std::nullopt;
        }
        edges.push_back(edging.edge(++k));
    }
    return edges;
}

// Multiples of step, a power of ten times 1, 2 or 5: below 1, as divisions
// by a power of ten, so that an edge is the double nearest its decimal.
double StepOf(double times, int exponent) {
    const double power = std::pow(10.0, std::abs(exponent));
    return exponent >= 0 ? times * power : times / power;
}

Edging NumberEdging(double times, int exponent) {
    const double power = std::pow(10.0, std::abs(exponent));
    const double step = StepOf(times, exponent);
    return {[=](std::int64_t k) {
                const double multiple = static_cast<double>(k) * times;
                return exponent >= 0 ? multiple * power : multiple / power;
            },
            [=](double place) { return static_cast<std::int64_t>(std::floor(place / step)); }};
}

// The exponent of the finest step a column's values tell apart, if any.
std::optional<int> FinestExponent(const Column& column) {
    switch (column.type) {
        case 'N':
        case 'F': return -static_cast<int>(column.decimals);
        case 'I':
        case '+': return 0;
        case 'Y': return -4;
        default: return std::nullopt;
    }
}

std::vector<double> NumberEdges(const Column& column, double low, double high) {
    // Thirty bins of the range, less a power of ten: the finest step that
    // can do.
    const double rough = high / HistogramEdges::kMostBins - low / HistogramEdges::kMostBins;
    int exponent = static_cast<int>(std::floor(std::log10(rough))) - 1;
    if (const std::optional<int> finest = FinestExponent(column)) {
        exponent = std::max(exponent, *finest);
    }
    // Edges of steps finer than this share of the values would be too close
    // for doubles to tell apart, and their numbers too large for a count.
    const double finest = std::max(std::abs(low), std::abs(high)) / 0x1p40;
    for (;; ++exponent) {
        for (const double times : {1.0, 2.0, 5.0}) {
            if (StepOf(times, exponent) < finest) {
                continue;
            }
            if (std::optional<std::vector<double>> edges =
                    EdgesOf(NumberEdging(times, exponent), low, high)) {
                return std::move(*edges);
            }
        }
    }
}

Edging FixedEdging(double step, double offset) {
    return {[=](std::int64_t k) { return offset + static_cast<double>(k) * step; },
            [=](double place) {
                return static_cast<std::int64_t>(std::floor((place - offset) / step));
            }};
}

// The year and month of a place, as months from the year 0.
std::int64_t MonthOf(double place) {
    std::int64_t year;
    int month, day;
    DateOfDays(static_cast<std::int64_t>(std::floor(place / kDay)), year, month, day);
    return year * 12 + month - 1;
}

Edging MonthEdging(std::int64_t months) {
    return {[=](std::int64_t k) {
                const std::int64_t month = k * months;
                return static_cast<double>(DaysSince1970(
                           FloorDivide(month, 12),
                           static_cast<int>(month - FloorDivide(month, 12) * 12) + 1, 1)) *
                       kDay;
            },
            [=](double place) { return FloorDivide(MonthOf(place), months); }};
}

std::vector<double> DateEdges(bool withTime, double low, double high) {
    std::vector<Edging> edgings;
    if (withTime) {
        for (const double minutes : {1, 2, 5, 10, 15, 30}) {
            edgings.push_back(FixedEdging(minutes * kMinute, 0));
        }
        for (const double hours : {1, 2, 3, 6, 12}) {
            edgings.push_back(FixedEdging(hours * kHour, 0));
        }
    }
    edgings.push_back(FixedEdging(kDay, 0));
    edgings.push_back(FixedEdging(2 * kDay, 0));
    // 1970-01-05 was a Monday.
    edgings.push_back(FixedEdging(7 * kDay, 4 * kDay));
    for (const std::int64_t months : {1, 2, 3, 6}) {
        edgings.push_back(MonthEdging(months));
    }
    // Julian days reach some millions of years.
    for (std::int64_t years = 1; years <= 10'000'000; years *= 10) {
        for (const std::int64_t times : {1, 2, 5}) {
            edgings.push_back(MonthEdging(12 * years * times));
        }
    }
    for (const Edging& edging : edgings) {
        if (std::optional<std::vector<double>> edges = EdgesOf(edging, low, high)) {
            return std::move(*edges);
        }
    }
    return {low, high};
}

}  // namespace

std::optional<double> AxisPlace(const CellValue& value) {
    switch (value.kind) {
        case CellValue::Kind::Integer: return static_cast<double>(value.integer);
        case CellValue::Kind::Currency: return static_cast<double>(value.integer) / 10000.0;
        case CellValue::Kind::Number:
        case CellValue::Kind::Double:
            return std::isfinite(value.number) ? std::optional<double>(value.number) : std::nullopt;
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime:
            return static_cast<double>(DaysSince1970(value.year, value.month, value.day)) * kDay +
                   static_cast<double>(value.milliseconds);
        default: return std::nullopt;
    }
}

HistogramEdges::HistogramEdges(const Column& column, double low, double high)
    : m_dates(IsDateColumn(column)),
      m_withTime(m_dates && column.type != 'D'),
      m_low(low),
      m_high(high) {
    if (low >= high) {
        return;
    }
    const std::vector<double> edges =
        m_dates ? DateEdges(m_withTime, low, high) : NumberEdges(column, low, high);
    m_inner.assign(edges.begin() + 1, edges.end() - 1);
}

std::size_t HistogramEdges::BinOf(double place) const {
    return static_cast<std::size_t>(std::upper_bound(m_inner.begin(), m_inner.end(), place) -
                                    m_inner.begin());
}

CellValue HistogramEdges::ValueAt(double place) const {
    CellValue value;
    if (!m_dates) {
        value.kind = CellValue::Kind::Double;
        value.number = place;
        return value;
    }
    const double days = std::floor(place / kDay);
    std::int64_t year;
    DateOfDays(static_cast<std::int64_t>(days), year, value.month, value.day);
    value.year = static_cast<int>(year);
    value.kind = m_withTime ? CellValue::Kind::DateTime : CellValue::Kind::Date;
    if (m_withTime) {
        value.milliseconds = static_cast<std::int64_t>(place - days * kDay);
    }
    return value;
}

std::vector<HistogramBin> HistogramEdges::Made(const std::vector<std::int64_t>& counts) const {
    std::vector<HistogramBin> bins(Bins());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        bins[i].from = ValueAt(i ? m_inner[i - 1] : m_low);
        bins[i].to = ValueAt(i + 1 < bins.size() ? m_inner[i] : m_high);
        bins[i].count = counts[i];
    }
    return bins;
}

}  // namespace tabulon::records
