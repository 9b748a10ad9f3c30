/*
 * Exercises the steps that fill a grid, from clearing it and adding columns to inserting rows and
 * setting the style before and after, and then the grid's own answers to indexes out of range.
 * Everything runs on a grid in memory, with no table file. The order of the style steps matters:
 * preparing sets the style anew, finishing only adds to it.
 */
#include <gtest/gtest.h>

#include "RecordingReporter.h"
#include "views/GridOperations.h"

namespace tabulon {
namespace {

std::vector<std::string> ColumnZero(const Grid& grid) {
    std::vector<std::string> texts;
    for (int row = 0; row < grid.RowCount(); ++row) {
        texts.push_back(grid.GetItemText(row, 0));
    }
    return texts;
}

// The first call meets a grid with neither rows nor columns; the second must remove both.
TEST(GridOperationsTest, ClearGridRemovesRowsAndColumnsAndIsSafeWhenEmpty) {
    Grid grid;
    ClearGrid(grid);
    EXPECT_EQ(grid.ColumnCount(), 0);
    grid.InsertColumn(0, "A");
    grid.InsertColumn(1, "B");
    InsertRowAtTop(grid, "x");
    ClearGrid(grid);
    EXPECT_EQ(grid.ColumnCount(), 0);
    EXPECT_EQ(grid.RowCount(), 0);
}

TEST(GridOperationsTest, RowsInsertedAtTopShowInReverseOrder) {
    Grid grid;
    grid.InsertColumn(0, "A");
    // Each insertion pushes the earlier rows down, so records read in file order end with the last
    // on top.
    for (const char* text : {"first", "second", "third"}) {
        InsertRowAtTop(grid, text);
    }
    EXPECT_EQ(ColumnZero(grid), (std::vector<std::string>{"third", "second", "first"}));
}

TEST(GridOperationsTest, RecordColumnsAreRecNoThenTenPixelsPerFieldByte) {
    std::vector<DbfFieldDescriptor> fields(3);
    fields[0].name = {'N', 'A', 'M', 'E'};
    fields[0].length = 20;
    fields[1].name = {'A', 'G', 'E'};
    fields[1].length = 3;
    fields[2].name = {'Z'};
    fields[2].length = 0;
    Grid grid;
    SetupRecordColumns(grid, fields);
    ASSERT_EQ(grid.ColumnCount(), 4);
    // A width is ten times the field length, 20 giving 200. A field of length 0 still gets its
    // column, at width 0, so field i stays in column i + 1.
    const std::pair<const char*, int> expected[] = {
        {"RecNo", 50}, {"NAME", 200}, {"AGE", 30}, {"Z", 0}};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid.Column(column).heading, expected[column].first);
        EXPECT_EQ(grid.Column(column).width, expected[column].second);
    }
}

TEST(GridOperationsTest, PrepareSwitchesHeaderDraggingOffAndFinishAddsIt) {
    Grid grid;
    grid.SetExtendedStyle(0x31 | 0x100);
    PrepareGrid(grid);
    // From 0x131 both 0x10 and 0x100 are gone: preparing leaves 0x21 and keeps no extra bits.
    EXPECT_EQ(grid.ExtendedStyle(), 0x21u);
    EXPECT_EQ(grid.TextBackgroundColor(), 0x00CCFFFFu);
    FinishGrid(grid);
    EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
    grid.SetExtendedStyle(0x100);
    FinishGrid(grid);
    // Finishing adds 0x31 to what is there, so 0x100 survives as 0x131.
    EXPECT_EQ(grid.ExtendedStyle(), 0x131u);
}

TEST(GridOperationsTest, SortHintIsThreeLines) {
    test::RecordingReporter reporter;
    ShowSortHint(reporter);
    ASSERT_EQ(reporter.messages.size(), 1u);
    // The line breaks are part of one message; three separate messages would fail the count above.
    EXPECT_EQ(reporter.messages[0],
              "INFO: Click on any column header to sort accending\n"
              "or desending. Please try drag and drop feature:Drag\n"
              "one column header, and drop it on other column header.");
}

TEST(GridTest, RefusedCallsChangeNothing) {
    Grid grid;
    grid.InsertColumn(0, "A");
    grid.InsertItem(0, "x");
    // Column 5, column -1, row 4 and the others lie outside the one-by-one grid. Such writes are
    // ignored, and reading a cell that doesn't exist gives an empty text.
    grid.DeleteColumn(5);
    grid.DeleteColumn(-1);
    grid.SetItemText(0, 3, "y");
    grid.SetItemText(4, 0, "y");
    grid.SetColumnWidth(7, 10);
    EXPECT_EQ(grid.ColumnCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), "x");
    EXPECT_EQ(grid.GetItemText(9, 9), "");
}

TEST(GridTest, AttributesKeepOnlyTheMovableStateBits) {
    Grid grid;
    grid.InsertColumn(0, "A");
    grid.InsertItem(0, "x");
    EXPECT_EQ(grid.GetItemAttributes(0), GridRowAttributes{});
    // The first two values come back as given; only the third is cut down to the mask.
    grid.SetItemAttributes(0, GridRowAttributes{3, 7, 0xFFFFFFFF});
    EXPECT_EQ(grid.GetItemAttributes(0), (GridRowAttributes{3, 7, kRowStateMask}));
}

}  // namespace
}  // namespace tabulon
