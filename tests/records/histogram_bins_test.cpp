/*
 * Checks how a column's range of values is cut into histogram bins, first on the edges alone and
 * then through a whole column profile. The first tests turn hand-made cell values into places on a
 * number axis, give the lowest and highest to HistogramEdges and compare the resulting bins as
 * text. The last test profiles one table twice, with a large and a tiny memory budget, and needs
 * the same histograms from both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltTable.h"
#include "TableBuilder.h"
#include "records/ColumnProfile.h"
#include "records/HistogramBins.h"
#include "table/CodePage.h"
#include "table/ValueText.h"

namespace tabulon::records {
namespace {

CellValue Number(double number) {
    CellValue value;
    value.kind = CellValue::Kind::Double;
    value.number = number;
    return value;
}

// A negative milliseconds, the default, means no time of day and gives a Date; 0 is midnight and
// gives a DateTime. The value itself never stores the negative mark.
CellValue Date(int year, int month, int day, std::int64_t milliseconds = -1) {
    CellValue value;
    value.kind = milliseconds < 0 ? CellValue::Kind::Date : CellValue::Kind::DateTime;
    value.year = year;
    value.month = month;
    value.day = day;
    value.milliseconds = milliseconds < 0 ? 0 : milliseconds;
    return value;
}

std::string Text(const CellValue& value) {
    std::string text;
    AppendValueText(text, value, TextDecoder(*FindCodePage("Windows-1252")));
    return text;
}

// The bin counts can be traced by hand. From -12345 to 23456, steps of 1000 would make 37 bins, so
// steps of 2000 are taken: the 18 edges from -12000 to 22000 make 19 bins. From 1 to 20 January
// the edges are the days 2 to 20, so a high that lies on an edge starts a last bin of its own.
// Where only one bin is made, firstInner holds the high itself.
TEST(HistogramBinsTest, EdgesAreTheFinestNiceOnesThatMakeThirtyBinsAtMost) {
    constexpr std::int64_t kHour = 3'600'000;
    const struct {
        const char* name;
        char type;
        int decimals;
        CellValue low, high;
        std::size_t bins;
        std::string firstInner;
    } cases[] = {
        {"hundredths by fives", 'N', 2, Number(0.05), Number(0.93), 18, "0.1"},
        {"whole numbers never in parts", 'N', 0, Number(1), Number(5), 5, "2"},
        {"negative thousands", 'N', 0, Number(-12345), Number(23456), 19, "-12000"},
        {"doubles as fine as they come", 'B', 0, Number(0), Number(0.001), 21, "5e-05"},
        {"doubles closer than edges can be", 'B', 0, Number(1), Number(1 + 1e-15), 1,
         "1.000000000000001"},
        {"twenty digits", 'N', 0, Number(1e19), Number(1e19 + 1e8), 11, "1.000000000001e+19"},
        {"twenty digits closer than edges can be", 'N', 0, Number(1e19), Number(1e19 + 20480), 1,
         "10000000000000020480"},
        {"days", 'D', 0, Date(2024, 1, 1), Date(2024, 1, 20), 20, "2024-01-02"},
        {"weeks from Monday", 'D', 0, Date(2024, 1, 3), Date(2024, 3, 15), 11, "2024-01-08"},
        {"months", 'D', 0, Date(2020, 1, 15), Date(2022, 6, 1), 30, "2020-02-01"},
        {"years", 'D', 0, Date(1901, 7, 1), Date(2030, 1, 1), 27, "1905-01-01"},
        {"half hours", 'T', 0, Date(2024, 1, 1, 8 * kHour), Date(2024, 1, 1, 35 * kHour / 2), 20,
         "2024-01-01T08:30:00"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Column column;
        column.type = each.type;
        column.length = each.type == 'B' ? 8 : 10;
        column.decimals = static_cast<std::uint8_t>(each.decimals);
        const double low = *AxisPlace(each.low), high = *AxisPlace(each.high);
        const HistogramEdges edges(column, low, high);
        ASSERT_EQ(edges.Bins(), each.bins);
        EXPECT_EQ(edges.BinOf(low), 0u);
        EXPECT_EQ(edges.BinOf(high), each.bins - 1);
        const std::vector<HistogramBin> bins =
            edges.Made(std::vector<std::int64_t>(edges.Bins(), 1));
        // The outer bounds are the data's own ends, not rounded to an edge: the first bin of the
        // thousands case runs from -12345 to -12000.
        EXPECT_EQ(Text(bins.front().from), Text(each.low));
        EXPECT_EQ(Text(bins.back().to), Text(each.high));
        EXPECT_EQ(Text(bins.front().to), each.firstInner);
        for (std::size_t i = 1; i < bins.size(); ++i) {
            EXPECT_EQ(Text(bins[i].from), Text(bins[i - 1].to));
            // A place on an edge is in the bin the edge starts.
            EXPECT_EQ(edges.BinOf(edges.Inner()[i - 1]), i);
        }
    }
}

TEST(HistogramBinsTest, OneValueIsOneBin) {
    Column column;
    column.type = 'N';
    column.length = 5;
    // Low and high are equal, so there is no width to divide: the single bin starts and ends at 7.
    const HistogramEdges edges(column, 7, 7);
    ASSERT_EQ(edges.Bins(), 1u);
    const std::vector<HistogramBin> bins = edges.Made({4});
    EXPECT_EQ(Text(bins[0].from), "7");
    EXPECT_EQ(Text(bins[0].to), "7");
    EXPECT_EQ(bins[0].count, 4);
}

// Past the budget, the bins are counted in a second pass over the records
// the filter keeps: the same bins as those made from the exact counts.
TEST(HistogramBinsTest, PastTheBudgetASecondPassCountsTheSameBins) {
    test::TableBuilder builder;
    builder.field("N", 'N', 8, 0).field("DAY", 'D', 8);
    for (int i = 0; i < 5000; ++i) {
        // 7919 shares no factor with 20000, so the 5000 numbers all differ and spread between
        // -3000 and 16999. The dates are the 15th of months 1 to 9 in the years 2010 to 2024.
        builder.row({std::to_string(i * 7919 % 20000 - 3000),
                     "20" + std::to_string(10 + i % 15) + "0" + std::to_string(1 + i % 9) + "15"});
    }
    builder.row({"", ""}).row({"x1", "2020XX01"});
    const test::BuiltTable table(builder.bytes());
    const std::optional<RowFilter> filter =
        RowFilter::Make(*table, {Condition{&table.ColumnNamed("N"), MatchKind::Greater, "-1000"}},
                        true, *FindCodePage("Windows-1252"));
    ASSERT_TRUE(filter);
    const TextCollation collation("en_US");
    const auto profile = [&](std::int64_t budget, const Progress& progress) {
        ProfileRequest request;
        request.columns = {&table.ColumnNamed("N"), &table.ColumnNamed("DAY")};
        request.filter = &*filter;
        request.budgetBytes = budget;
        request.histograms = true;
        return ProfileColumns(*table, request, collation, *FindCodePage("Windows-1252"), progress);
    };
    const auto going = [](std::int64_t, std::int64_t) { return true; };
    // 64 MiB is enough to count both columns exactly, a single byte is enough for neither; the
    // exact flags checked below confirm it.
    const Profiles exact = profile(std::int64_t{64} << 20, going);
    const Profiles estimated = profile(1, going);
    ASSERT_EQ(exact.end, JobEnd::Done);
    ASSERT_EQ(estimated.end, JobEnd::Done);
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(exact.columns[c].exact);
        EXPECT_FALSE(estimated.columns[c].exact);
        const std::vector<HistogramBin>& bins = exact.columns[c].histogram;
        ASSERT_GE(bins.size(), 10u);
        ASSERT_EQ(estimated.columns[c].histogram.size(), bins.size());
        std::int64_t counted = 0;
        for (std::size_t i = 0; i < bins.size(); ++i) {
            EXPECT_EQ(Text(estimated.columns[c].histogram[i].from), Text(bins[i].from));
            EXPECT_EQ(estimated.columns[c].histogram[i].count, bins[i].count);
            counted += bins[i].count;
        }
        // Each value that is neither null nor unreadable must land in some bin, so none may fall
        // outside the two ends.
        EXPECT_EQ(counted,
                  exact.columns[c].records - exact.columns[c].nulls - exact.columns[c].unreadable);
    }
    // The second pass stops as the progress says too.
    int starts = 0;
    // A report of 0 done opens a pass, so the second such report is the start of the second pass.
    // Refusing only there lets the first pass run to its end.
    const Profiles stopped = profile(1, [&](std::int64_t done, std::int64_t) {
        starts += done == 0;
        return starts < 2;
    });
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stopped.end, JobEnd::Stopped);
}

}  // namespace
}  // namespace tabulon::records
