/*
 * Writes small tables to a temporary folder, lists them with ListTableData and compares the whole
 * grid with what the records hold. The tests cover the reversed record order, the limit of 1000
 * rows, a table without fields, and loads that fail. A successful listing leaves one message, the
 * sort hint, and a failed one leaves the load's message instead, so the message count is checked
 * in both.
 */
#include <gtest/gtest.h>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/CellFormat.h"
#include "views/DisplayCommands.h"

namespace tabulon {
namespace {

using namespace test;

std::string Label(int index) {
    return FormatCell("%5ld", static_cast<long>(index));
}

TableBuilder Numbered(int records) {
    TableBuilder table;
    table.field("N", 'C', 5);
    for (int i = 0; i < records; ++i) {
        table.row({std::to_string(i)});
    }
    return table;
}

// The deleted record is listed like the others, and cell texts keep their padding blanks. Both
// field columns are ten wide per character of field length: 6 gives 60 and 3 gives 30.
TEST(TableDataTest, ListsRecordsLastReadOnTop) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", TableBuilder()
                                                       .field("NAME", 'C', 6)
                                                       .field("AGE", 'N', 3)
                                                       .row({"Ann", " 42"})
                                                       .deletedRow({"Bob", "  7"})
                                                       .row({"Cy", "100"})
                                                       .bytes());
    Grid grid;
    RecordingReporter reporter;
    EXPECT_TRUE(ListTableData(grid, path, reporter));
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"RecNo", "NAME", "AGE"}));
    EXPECT_EQ(Widths(grid), (std::vector<int>{50, 60, 30}));
    EXPECT_EQ(
        Cells(grid),
        (Rows{{"    2", "Cy    ", "100"}, {"    1", "Bob   ", "  7"}, {"    0", "Ann   ", " 42"}}));
    EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
    ASSERT_EQ(reporter.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the opening words and
    // leaves the rest of the hint free.
    EXPECT_EQ(reporter.messages[0].rfind("INFO: Click on any column header", 0), 0u);
    EXPECT_EQ(reporter.waitDepth, 0);
}

TEST(TableDataTest, ListsAtMostTheFirstThousandRecords) {
    struct Case {
        int records;
        int rows;
    };
    // With 1001 records the top row is record 999: the limit drops the last records of the file,
    // not the first, and record 0 stays at the bottom.
    for (const Case& c :
         {Case{0, 0}, Case{999, 999}, Case{1000, 1000}, Case{1001, 1000}, Case{1500, 1000}}) {
        SCOPED_TRACE(c.records);
        TempFolder folder;
        Grid grid;
        RecordingReporter reporter;
        EXPECT_TRUE(
            ListTableData(grid, folder.write("t.dbf", Numbered(c.records).bytes()), reporter));
        ASSERT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(grid.ColumnCount(), 2);
        if (c.rows > 0) {
            EXPECT_EQ(grid.GetItemText(0, 0), Label(c.rows - 1));
            EXPECT_EQ(grid.GetItemText(c.rows - 1, 0), Label(0));
            EXPECT_EQ(grid.GetItemText(0, 1),
                      std::to_string(c.rows - 1) +
                          std::string(5 - std::to_string(c.rows - 1).size(), ' '));
        }
        EXPECT_EQ(reporter.messages.size(), 1u);
    }
}

TEST(TableDataTest, TableWithoutFieldsListsRecNoOnly) {
    TempFolder folder;
    Grid grid;
    RecordingReporter reporter;
    EXPECT_TRUE(ListTableData(grid, folder.write("t.dbf", TableBuilder().row({}).row({}).bytes()),
                              reporter));
    EXPECT_EQ(Cells(grid), (Rows{{"    1"}, {"    0"}}));
}

// The earlier listing must survive each kind of failure: an empty path, a version that is refused,
// and a file that does not exist. The grid may therefore be changed only once the load has
// succeeded.
TEST(TableDataTest, ALoadFailureLeavesTheEarlierListing) {
    TempFolder folder;
    Grid grid;
    RecordingReporter reporter;
    ASSERT_TRUE(ListTableData(grid, folder.write("a.dbf", Numbered(2).bytes()), reporter));
    const Rows before = Cells(grid);
    for (const std::string& path :
         {std::string(), folder.write("b.dbf", Numbered(2).version(0x8B).bytes()),
          folder.path() + "/missing.dbf"}) {
        SCOPED_TRACE(path);
        // The successful listing left its hint here, which would spoil the count below.
        reporter.messages.clear();
        EXPECT_FALSE(ListTableData(grid, path, reporter));
        EXPECT_EQ(Cells(grid), before);
        EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
        EXPECT_EQ(reporter.messages.size(), 1u);  // the load's message, no hint
        EXPECT_EQ(reporter.waitDepth, 0);
    }
}

}  // namespace
}  // namespace tabulon
