/*
 * Runs SortRows on small grids and checks where each row ends up. KeyedGrid writes each row's
 * index beside its key and FormerRows reads those indexes back after the sort, so rows with equal
 * texts can still be told apart. The reporters record wait cursor calls, and a depth of 0 at the
 * end shows that each begin had its end. The order of equal texts is pinned too, so a stable sort
 * would fail here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "RecordingReporter.h"
#include "views/SortRows.h"

namespace tabulon {
namespace {

using test::RecordingReporter;

// Column 0 holds the texts to sort on, column 1 each row's former index.
Grid KeyedGrid(const std::vector<std::string>& keys) {
    Grid grid;
    grid.InsertColumn(0, "KEY");
    grid.InsertColumn(1, "FORMER");
    for (std::size_t row = 0; row < keys.size(); ++row) {
        // InsertItem fills column 0 alone, and appends here since row equals the row count; column
        // 1 needs its own call.
        grid.InsertItem(static_cast<int>(row), keys[row]);
        grid.SetItemText(static_cast<int>(row), 1, std::to_string(row));
    }
    return grid;
}

std::vector<int> FormerRows(const Grid& grid) {
    std::vector<int> former;
    for (int row = 0; row < grid.RowCount(); ++row) {
        former.push_back(std::stoi(grid.GetItemText(row, 1)));
    }
    return former;
}

// Tracks how deep the wait cursor nests, which is how deep the sort recursed.
class DepthReporter : public RecordingReporter {
public:
    void BeginWaitCursor() override {
        // The base counts first: read before this call, waitDepth would miss the level just
        // entered.
        RecordingReporter::BeginWaitCursor();
        deepest = std::max(deepest, waitDepth);
    }
    int deepest = 0;
};

// One expected order. In formerRows, {3, 1, 2, 0} means that the row now on top stood at index 3
// before.
struct SortCase {
    const char* name;
    std::vector<std::string> keys;
    int ascending;
    std::vector<int> formerRows;  // top to bottom after the sort
};

class SortRowsOrderTest : public testing::TestWithParam<SortCase> {};

// A result of 1 means that the sort ran, not that rows moved: the cases with one repeated text
// expect it as well. A high of -1 stands for the last row.
TEST_P(SortRowsOrderTest, EndsInTheOrderItsStepsGive) {
    const SortCase& c = GetParam();
    Grid grid = KeyedGrid(c.keys);
    RecordingReporter reporter;
    EXPECT_EQ(SortRows(grid, 0, c.ascending, 0, -1, reporter), 1);
    EXPECT_EQ(FormerRows(grid), c.formerRows);
    EXPECT_EQ(reporter.waitDepth, 0);
    EXPECT_TRUE(reporter.messages.empty());
}

// EqualTextsAscending shows that the sort is not stable: a stable one would give 1, 3, 0, 2, while
// exchanging rows 0 and 3 gives 3, 1, 2, 0. Byte 0xE9 is 233 unsigned but -23 as a signed char,
// which would sort it first. In LeadingBlanksCount a blank is below any digit, so right-aligned 9,
// 10, 100, 1000 come out in number order, while the unpadded 10 goes before 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortRowsOrderTest,
    testing::Values(
        SortCase{"EqualTextsAscending", {"b", "a", "b", "a"}, 1, {3, 1, 2, 0}},
        SortCase{"EqualTextsDescending", {"b", "a", "b", "a"}, 0, {0, 2, 1, 3}},
        SortCase{"SameTextNeverExchanged", {"x", "x", "x"}, 1, {0, 1, 2}},
        SortCase{"SameTextNeverExchangedDescending", {"x", "x", "x"}, 0, {0, 1, 2}},
        SortCase{"SortedStaysAscending", {"a", "b", "c", "d", "e"}, 1, {0, 1, 2, 3, 4}},
        SortCase{"SortedTurnsDescending", {"a", "b", "c", "d", "e"}, 0, {4, 3, 2, 1, 0}},
        SortCase{"DigitsAreBytesNotNumbers", {"9", "10"}, 1, {1, 0}},
        SortCase{"UpperCaseBeforeLowerCase", {"b", "a", "B", "A"}, 1, {3, 2, 1, 0}},
        SortCase{"PrefixFirst", {"abc", "a", "ab"}, 1, {1, 2, 0}},
        SortCase{"BytesCompareUnsigned", {"\xE9t\xE9", "zoo", "ab"}, 1, {2, 1, 0}},
        SortCase{"LeadingBlanksCount", {"   10", "    9", " 1000", "  100"}, 1, {1, 0, 3, 2}},
        SortCase{"EmptyTextFirst", {"a", "", "b"}, 1, {1, 0, 2}}),
    [](const testing::TestParamInfo<SortCase>& info) { return info.param.name; });

// The two rows differ in each cell and attribute, so anything left behind shows. GetItemAttributes
// masks the state, so the bits used here must lie within kRowStateMask.
TEST(SortRowsTest, ExchangesEveryCellAndTheRowAttributes) {
    Grid grid;
    for (int column = 0; column < 3; ++column) {
        grid.InsertColumn(column, "C" + std::to_string(column));
    }
    grid.InsertItem(0, "b");
    grid.SetItemText(0, 1, "b1");
    grid.SetItemText(0, 2, "b2");
    grid.SetItemAttributes(0, {7, 42, kRowSelected | kRowFocused | 0x3000});
    grid.InsertItem(1, "a");
    grid.SetItemText(1, 1, "a1");
    grid.SetItemText(1, 2, "a2");
    grid.SetItemAttributes(1, {-1, 9, 0x0400});

    RecordingReporter reporter;
    EXPECT_EQ(SortRows(grid, 0, 1, 0, -1, reporter), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), "a");
    EXPECT_EQ(grid.GetItemText(0, 1), "a1");
    EXPECT_EQ(grid.GetItemText(0, 2), "a2");
    EXPECT_EQ(grid.GetItemAttributes(0), (GridRowAttributes{-1, 9, 0x0400}));
    EXPECT_EQ(grid.GetItemText(1, 0), "b");
    EXPECT_EQ(grid.GetItemText(1, 1), "b1");
    EXPECT_EQ(grid.GetItemText(1, 2), "b2");
    EXPECT_EQ(grid.GetItemAttributes(1),
              (GridRowAttributes{7, 42, kRowSelected | kRowFocused | 0x3000}));
}

// The widget follows the grid through its observer; it sees row i written
// whole, texts then attributes, before row j.
TEST(SortRowsTest, WritesTheFirstRowWholeBeforeTheSecond) {
    class Writes : public GridObserver {
    public:
        void CellChanged(int row, int column) override {
            events.push_back("cell " + std::to_string(row) + "," + std::to_string(column));
        }
        void RowAttributesChanged(int row) override {
            events.push_back("attributes " + std::to_string(row));
        }
        std::vector<std::string> events;
    };
    Grid grid = KeyedGrid({"b", "a"});
    Writes writes;
    // Attached after KeyedGrid has filled the grid, so the insertions leave no events. One
    // exchange over two columns then gives three events per row.
    grid.SetObserver(&writes);
    RecordingReporter reporter;
    SortRows(grid, 0, 1, 0, -1, reporter);
    EXPECT_EQ(writes.events, (std::vector<std::string>{"cell 0,0", "cell 0,1", "attributes 0",
                                                       "cell 1,0", "cell 1,1", "attributes 1"}));
}

// Column 0 is already in order, so a sort on it would leave x, y, z; the keys 2, 0, 1 give y, z,
// x.
TEST(SortRowsTest, SortsOnTheGivenColumnOnly) {
    Grid grid = KeyedGrid({"x", "y", "z"});
    grid.SetItemText(0, 1, "2");
    grid.SetItemText(1, 1, "0");
    grid.SetItemText(2, 1, "1");
    RecordingReporter reporter;
    EXPECT_EQ(SortRows(grid, 1, 1, 0, -1, reporter), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), "y");
    EXPECT_EQ(grid.GetItemText(1, 0), "z");
    EXPECT_EQ(grid.GetItemText(2, 0), "x");
}

// A refused call returns 0 but still takes the wait cursor once and gives it back. KeyedGrid has
// columns 0 and 1, so 2 is the nearest one outside. A range that ends past the last row is refused
// whole, not cut down.
TEST(SortRowsTest, DoesNothingWithoutTwoRowsOrOutsideTheColumns) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int column;
        int low;
        int high;
    };
    for (const Case& c : {
             Case{"no rows", {}, 0, 0, -1},
             Case{"one row", {"a"}, 0, 0, -1},
             Case{"column at the column count", {"b", "a"}, 2, 0, -1},
             Case{"column far beyond", {"b", "a"}, 1000, 0, -1},
             Case{"negative column", {"b", "a"}, -1, 0, -1},
             Case{"range of one row", {"b", "a", "c"}, 0, 1, 1},
             Case{"range beyond the rows", {"b", "a"}, 0, 0, 5},
         }) {
        SCOPED_TRACE(c.name);
        Grid grid = KeyedGrid(c.keys);
        RecordingReporter reporter;
        EXPECT_EQ(SortRows(grid, c.column, 1, c.low, c.high, reporter), 0);
        std::vector<int> unchanged(c.keys.size());
        for (std::size_t i = 0; i < unchanged.size(); ++i) {
            unchanged[i] = static_cast<int>(i);
        }
        EXPECT_EQ(FormerRows(grid), unchanged);
        EXPECT_EQ(reporter.waitCount, 1);
        EXPECT_EQ(reporter.waitDepth, 0);
    }
}

// Both ends of the range are included: rows 1 and 2 change places, while d and a stay at the
// edges.
TEST(SortRowsTest, SortsOnlyTheGivenRange) {
    Grid grid = KeyedGrid({"d", "c", "b", "a"});
    RecordingReporter reporter;
    EXPECT_EQ(SortRows(grid, 0, 1, 1, 2, reporter), 1);
    EXPECT_EQ(FormerRows(grid), (std::vector<int>{0, 2, 1, 3}));
}

TEST(SortRowsTest, EachRecursiveCallHoldsTheWaitCursor) {
    Grid grid = KeyedGrid({"e", "d", "c", "b", "a", "f", "g"});
    DepthReporter reporter;
    SortRows(grid, 0, 1, 0, -1, reporter);
    EXPECT_GT(reporter.waitCount, 1);
    EXPECT_GT(reporter.deepest, 1);
    EXPECT_EQ(reporter.waitDepth, 0);
}

// A full listing holds 1000 rows. Equal, sorted and reversed texts split
// evenly, so the recursion stays about ten calls deep; no order recurses
// deeper than the row count. Every order ends sorted, every row whole.
TEST(SortRowsTest, ThousandRowsEndOrderedWithRowsWhole) {
    std::mt19937 random(4);
    std::uniform_int_distribution<int> letter('a', 'e');
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int deepestAllowed;
    };
    // Halving 1000 down to 1 passes ten sizes (1000, 500, 250, 125, 62, 31, 15, 7, 3, 1), so 11
    // leaves one call to spare.
    std::vector<Case> cases = {{"equal", {}, 11},
                               {"sorted", {}, 11},
                               {"reversed", {}, 11},
                               {"few distinct texts", {}, 1000}};
    for (int i = 0; i < 1000; ++i) {
        char number[8];
        // Padding makes byte order follow number order: "  10" comes after "   9", where a plain
        // "10" would come before "9".
        std::snprintf(number, sizeof number, "%4d", i);
        cases[0].keys.push_back("same");
        cases[1].keys.push_back(number);
        std::snprintf(number, sizeof number, "%4d", 999 - i);
        cases[2].keys.push_back(number);
        cases[3].keys.push_back(std::string(1, static_cast<char>(letter(random))));
    }
    for (const Case& c : cases) {
        for (int ascending : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (ascending ? " ascending" : " descending"));
            Grid grid = KeyedGrid(c.keys);
            DepthReporter reporter;
            SortRows(grid, 0, ascending, 0, -1, reporter);
            EXPECT_LE(reporter.deepest, c.deepestAllowed);
            EXPECT_EQ(reporter.waitDepth, 0);
            // Marks the index each row came from; 1000 marks at the end mean that no row was lost
            // or doubled.
            std::vector<bool> seen(c.keys.size());
            for (int row = 0; row < grid.RowCount(); ++row) {
                const int former = std::stoi(grid.GetItemText(row, 1));
                EXPECT_EQ(grid.GetItemText(row, 0), c.keys[former]);
                seen[former] = true;
                if (row > 0) {
                    const int order =
                        CompareCellTexts(grid.GetItemText(row - 1, 0), grid.GetItemText(row, 0));
                    EXPECT_TRUE(ascending ? order <= 0 : order >= 0) << "row " << row;
                }
            }
            EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 1000);
        }
    }
}

}  // namespace
}  // namespace tabulon
