/*
 * Runs ListColumnDefinitions on files made by TableBuilder and checks what ends up in the grid and
 * in the reporter. A successful run replaces the grid's content with five headings and a row for
 * each field, then reports the sort hint, even when there are no fields. A failed run reports the
 * load error instead of the hint and leaves the grid without columns.
 */
#include <gtest/gtest.h>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "SortHint.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/DisplayCommands.h"

namespace tabulon {
namespace {

using namespace test;

TEST(ColumnDefinitionsTest, OneRowPerFieldInFileOrderThenTheHint) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", TableBuilder()
                                                       .field("NAME", 'C', 10)
                                                       .field("MEMO", 'M', 254)
                                                       .field("AMOUNT", 'N', 5, 2)
                                                       .field("odd", 'c', 1)
                                                       .bytes());
    Grid grid;
    RecordingReporter reporter;
    EXPECT_TRUE(ListColumnDefinitions(grid, path, reporter));
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"No", "Column Name", "Column Type",
                                                        "Column Length", "Precision"}));
    EXPECT_EQ(Widths(grid), (std::vector<int>{40, 120, 120, 120, 120}));
    // Row numbers are padded to four places and lengths to two, so 5 becomes " 5" while 254 is
    // wider and stays whole. A lowercase c is not the Character type, because type letters are
    // case-sensitive.
    EXPECT_EQ(Cells(grid), (Rows{{"   1", "NAME", "Character", "10", "0"},
                                 {"   2", "MEMO", "Memo file .DBT Index", "254", "0"},
                                 {"   3", "AMOUNT", "Numeric", " 5", "2"},
                                 {"   4", "odd", "Unknown", " 1", "0"}}));
    EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{kSortHint});
    EXPECT_EQ(reporter.waitDepth, 0);
    // The hint is reported while the wait cursor is still on; the depth of 0 checked above shows
    // that it is off again once the command has returned.
    EXPECT_TRUE(reporter.messagesUnderWaitCursor[0]);
}

TEST(ColumnDefinitionsTest, NoFieldsShowsHeadingsOnlyThenTheHint) {
    // Both lengths give no fields: 32 leaves nothing after the header, and 33 leaves one byte,
    // which the division by 32 drops.
    for (std::uint16_t headerLength : {32, 33}) {
        SCOPED_TRACE(headerLength);
        TempFolder folder;
        const std::string path =
            folder.write("t.dbf", TableBuilder().withHeaderLength(headerLength).bytes());
        Grid grid;
        RecordingReporter reporter;
        EXPECT_TRUE(ListColumnDefinitions(grid, path, reporter));
        EXPECT_EQ(grid.ColumnCount(), 5);
        EXPECT_EQ(grid.RowCount(), 0);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{kSortHint});
    }
}

TEST(ColumnDefinitionsTest, FailuresAfterThePathCheckLeaveAnEmptyGrid) {
    TempFolder folder;
    const TableBuilder table = TableBuilder().field("A", 'C', 1).field("B", 'C', 1);
    struct Case {
        std::string bytes;
        std::string message;
    };
    // Each case alters its own copy of the table, so the cut of one does not reach the other. The
    // cut at 50 leaves the 32-byte header and 18 bytes of the first descriptor.
    for (const Case& c : {Case{TableBuilder(table).truncatedAt(50).bytes(),
                               "ERROR: Unexpected end of file (Column definations)."},
                          Case{TableBuilder(table).version(0x8B).bytes(),
                               "The version of dBASE may not be compatable."}}) {
        SCOPED_TRACE(c.message);
        Grid grid;
        // The leftover column proves that the command clears the grid even when loading then
        // fails; a grid that was empty from the start would pass either way.
        grid.InsertColumn(0, "old");
        RecordingReporter reporter;
        EXPECT_FALSE(ListColumnDefinitions(grid, folder.write("t.dbf", c.bytes), reporter));
        EXPECT_EQ(grid.ColumnCount(), 0);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(reporter.waitDepth, 0);
    }
}

}  // namespace
}  // namespace tabulon
