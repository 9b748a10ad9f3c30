/*
 * Clicks column headings on small grids and checks the resulting top row together with the
 * SortTurns vector that remembers a direction for each column. SortOnColumnClick flips the
 * column's turn and sorts by the new value: 1 puts the smallest text on top, 0 the largest. The
 * vector is owned by the caller and passed to each click, so its state carries from one click to
 * the next and from one listing to another. ToggleSortTurn is also tested alone, for growth and
 * for a negative column.
 */
#include <gtest/gtest.h>

#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/ColumnClick.h"
#include "views/DisplayCommands.h"
#include "views/GridOperations.h"
#include "views/Query.h"

namespace tabulon {
namespace {

using namespace test;

// Two rows whose texts run the same way in every column, so the top row tells
// the direction of a sort on any of them.
Grid TwoRowGrid(int columns) {
    Grid grid;
    for (int column = 0; column < columns; ++column) {
        grid.InsertColumn(column, "C" + std::to_string(column));
    }
    // InsertItem at RowCount() appends a row and fills its column 0, so the inner loop starts at
    // column 1 and addresses the new row as RowCount() - 1.
    for (const char* text : {"a", "b"}) {
        grid.InsertItem(grid.RowCount(), text);
        for (int column = 1; column < columns; ++column) {
            grid.SetItemText(grid.RowCount() - 1, column, text);
        }
    }
    return grid;
}

TEST(ColumnClickTest, EachColumnTakesItsOwnTurns) {
    struct Click {
        int column;
        const char* topAfter;
    };
    Grid grid = TwoRowGrid(4);
    SortTurns turns;
    RecordingReporter reporter;
    // Column 1 goes 1, 0, 1 and column 3 goes 1, 0, with the clicks interleaved. A single shared
    // turn would already fail at the third click, where column 3 must start ascending although
    // column 1 was last sorted descending.
    for (const Click& click : {Click{1, "a"}, Click{1, "b"}, Click{3, "a"}, Click{1, "a"},
                               Click{3, "b"}, Click{0, "a"}}) {
        SCOPED_TRACE(testing::Message() << "column " << click.column << " to " << click.topAfter);
        SortOnColumnClick(grid, turns, click.column, reporter);
        EXPECT_EQ(grid.GetItemText(0, click.column), click.topAfter);
    }
    // Column 2 was never clicked and holds the 0 it got when a click on column 3 made the vector
    // grow to four entries.
    EXPECT_EQ(turns, (SortTurns{1, 1, 0, 0}));
    EXPECT_EQ(reporter.waitDepth, 0);
}

TEST(ColumnClickTest, TurnAdvancesWhenNothingMoves) {
    struct Case {
        const char* name;
        Grid grid;
        int column;
    };
    Grid oneRow;
    oneRow.InsertColumn(0, "A");
    oneRow.InsertItem(0, "x");
    std::vector<Case> cases = {{"no rows, no columns", Grid(), 2},
                               {"one row", oneRow, 0},
                               {"column beyond the grid", TwoRowGrid(2), 5}};
    // Turns start empty for each case, so one click must size the vector to the column plus one,
    // even past the grid's own columns: column 5 of a two-column grid gives six entries. The
    // second click brings the turn back to 0, and neither click may report anything.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SortTurns turns;
        RecordingReporter reporter;
        SortOnColumnClick(c.grid, turns, c.column, reporter);
        EXPECT_EQ(turns.size(), static_cast<std::size_t>(c.column) + 1);
        EXPECT_EQ(turns[c.column], 1u);
        SortOnColumnClick(c.grid, turns, c.column, reporter);
        EXPECT_EQ(turns[c.column], 0u);
        EXPECT_TRUE(reporter.messages.empty());
    }
}

TEST(ColumnClickTest, GrowsWithZerosAndNeverShrinks) {
    SortTurns turns;
    EXPECT_EQ(ToggleSortTurn(turns, 4), 1u);
    EXPECT_EQ(turns, (SortTurns{0, 0, 0, 0, 1}));
    EXPECT_EQ(ToggleSortTurn(turns, 1), 1u);
    EXPECT_EQ(ToggleSortTurn(turns, 4), 0u);
    EXPECT_EQ(turns, (SortTurns{0, 1, 0, 0, 0}));
    // A negative column returns 0 and must leave the vector as it was, neither growing it nor
    // flipping an entry.
    EXPECT_EQ(ToggleSortTurn(turns, -1), 0u);
    EXPECT_EQ(turns, (SortTurns{0, 1, 0, 0, 0}));
}

// The turns belong to the view, not to a listing: a new listing of another
// command, and another table, carry on where the column stood.
TEST(ColumnClickTest, TurnsSurviveNewListingsAndAnotherTable) {
    TempFolder folder;
    const std::string first = folder.write("first.dbf", TableBuilder()
                                                            .field("NAME", 'C', 4)
                                                            .field("CITY", 'C', 4)
                                                            .row({"Ann", "Oslo"})
                                                            .row({"Bob", "Bonn"})
                                                            .bytes());
    const std::string second = folder.write("second.dbf", TableBuilder()
                                                              .field("A", 'C', 2)
                                                              .field("B", 'C', 2)
                                                              .row({"x", "p"})
                                                              .row({"y", "q"})
                                                              .bytes());
    Grid grid;
    SortTurns turns;
    RecordingReporter reporter;
    ASSERT_TRUE(ListTableData(grid, first, reporter));
    // Column 0 holds the record number, so column 2 is CITY. This first click sets its turn to 1,
    // and Bonn comes before Oslo.
    SortOnColumnClick(grid, turns, 2, reporter);
    EXPECT_EQ(grid.GetItemText(0, 2), "Bonn");

    // Both records contain an o, so the new listing still has two rows to order. The turn goes to
    // 0 and Oslo comes out on top.
    ASSERT_TRUE(ListMatchingRecords(grid, first, "o", reporter));
    SortOnColumnClick(grid, turns, 2, reporter);
    EXPECT_EQ(grid.GetItemText(0, 2), "Oslo");

    ASSERT_TRUE(ListTableData(grid, second, reporter));
    SortOnColumnClick(grid, turns, 2, reporter);
    // The third click is ascending again although this table was never sorted before. The cell
    // keeps the blank that pads the value to the field's width of 2.
    EXPECT_EQ(grid.GetItemText(0, 2), "p ");
}

}  // namespace
}  // namespace tabulon
