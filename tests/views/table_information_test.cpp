/*
 * Checks the one-row listing of a table's header values. Each case builds a table with chosen
 * header bytes and states the five texts and the messages expected from ListTableInformation. The
 * grid starts out with an older listing, so the tests can tell a replaced grid from an untouched
 * or an emptied one. The failure tests then fix the moment of clearing: after the path check, but
 * before the file is read.
 */
#include <gtest/gtest.h>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/DisplayCommands.h"

namespace tabulon {
namespace {

using namespace test;

// Compared as a whole message, so the program's text and this one must agree letter for letter.
const char kVersionWarning[] = "The version of dBASE may not be compatable.";

// A grid that shows an earlier listing.
Grid EarlierListing() {
    // One column and one row, so that neither count is 0 unless the grid was cleared.
    Grid grid;
    grid.InsertColumn(0, "old");
    grid.InsertItem(0, "row");
    return grid;
}

struct InformationCase {
    const char* name;
    TableBuilder table;
    std::vector<std::string> row;
    std::vector<std::string> messages;

    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // object's bytes when a case fails.
    friend void PrintTo(const InformationCase& c, std::ostream* out) { *out << c.name; }
};

class TableInformationTest : public testing::TestWithParam<InformationCase> {};

TEST_P(TableInformationTest, ShowsTheHeaderInOneRow) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", GetParam().table.bytes());
    Grid grid = EarlierListing();
    RecordingReporter reporter;
    EXPECT_TRUE(ListTableInformation(grid, path, reporter));
    EXPECT_EQ(Headings(grid),
              (std::vector<std::string>{"dBase Version", "Date Created", "Total Records",
                                        "Total Columns", "Record Length"}));
    EXPECT_EQ(Widths(grid), (std::vector<int>(5, 120)));
    EXPECT_EQ(Cells(grid), Rows{GetParam().row});
    EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
    // Compares the full list, so a case without messages also shows that this command gives no
    // sort hint.
    EXPECT_EQ(reporter.messages, GetParam().messages);
    EXPECT_EQ(reporter.waitDepth, 0);
}

// Gives a record length of 41: one byte for the deletion flag and 20 for each field. The classic
// header takes 32 bytes, 32 for each of the two descriptors and 1 for the terminator, 97 in all.
TableBuilder Fields() {
    return TableBuilder().field("NAME", 'C', 20).field("AGE", 'N', 20);
}

// The year byte is added to 1900 with no guess at the century: 95 gives 1995, 102 gives 2002 and 5
// gives 1905. A header length of 20 is too short for the fixed part, so the unsigned 32-bit
// difference wraps, and divided by 32 it gives 134217727, which is 2^27 - 1. Record length 0x8001
// is read as signed 16-bit, 32769 - 65536 = -32767. Version 0x83 shows as 3 and 0x8C as 12, the
// low 7 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableInformationTest,
    testing::Values(InformationCase{"Plain",
                                    Fields().date(95, 7, 4).row({}).row({}).row({}),
                                    {"3", "4/7/1995", "3", "2", "41"},
                                    {}},
                    InformationCase{"Version83",
                                    Fields().version(0x83).date(102, 7, 4),
                                    {"3", "4/7/2002", "0", "2", "41"},
                                    {}},
                    InformationCase{"YearByte5",
                                    Fields().version(0x04).date(5, 7, 4),
                                    {"4", "4/7/1905", "0", "2", "41"},
                                    {}},
                    InformationCase{"Version30WarnsAndGoesOn",
                                    Fields().version(0x30),
                                    {"48", "17/5/2024", "0", "2", "41"},
                                    {kVersionWarning}},
                    InformationCase{"WrappedHeaderLength",
                                    Fields().withHeaderLength(20),
                                    {"3", "17/5/2024", "0", "134217727", "41"},
                                    {}},
                    InformationCase{"NegativeCounts",
                                    Fields().withRecordCount(-5).withRecordLength(0x8001),
                                    {"3", "17/5/2024", "-5", "2", "-32767"},
                                    {}},
                    // dBase 7 is told apart by the version's low 7 bits, and its
                    // count is that of its 48-byte descriptors.
                    InformationCase{"Level7ByItsStructure",
                                    Fields().version(0x04).level7(),
                                    {"4", "17/5/2024", "0", "2", "41"},
                                    {}},
                    InformationCase{"Version8CWarnsAndCountsAsClassic",
                                    Fields().version(0x8C).level7(),
                                    {"12", "17/5/2024", "0", "4", "41"},
                                    {kVersionWarning}},
                    // Only the header is read, so cut descriptors do not matter here.
                    InformationCase{"DescriptorsCutShort",
                                    Fields().truncatedAt(40),
                                    {"3", "17/5/2024", "0", "2", "41"},
                                    {}}),
    [](const testing::TestParamInfo<InformationCase>& info) { return info.param.name; });

TEST(TableInformationFailureTest, PathCheckLeavesTheGridAsItWas) {
    Grid grid = EarlierListing();
    RecordingReporter reporter;
    EXPECT_FALSE(ListTableInformation(grid, "", reporter));
    EXPECT_EQ(Cells(grid), (Rows{{"row"}}));
    // Stops the test here if there is no message, since the next line reads the first one.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messagesUnderWaitCursor[0]);
    EXPECT_EQ(reporter.waitDepth, 0);
}

TEST(TableInformationFailureTest, LaterFailuresLeaveTheGridCleared) {
    TempFolder folder;
    for (const std::string& path : {folder.path() + "/missing.dbf", folder.write("e.dbf", "")}) {
        SCOPED_TRACE(path);
        // Built anew for each path, because the failure before it has emptied its grid.
        Grid grid = EarlierListing();
        RecordingReporter reporter;
        EXPECT_FALSE(ListTableInformation(grid, path, reporter));
        EXPECT_EQ(grid.ColumnCount(), 0);
        EXPECT_EQ(grid.RowCount(), 0);
        EXPECT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.waitDepth, 0);
    }
}

}  // namespace
}  // namespace tabulon
