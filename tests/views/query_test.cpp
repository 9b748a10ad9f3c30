/*
 * Checks which search texts Query accepts, which records match and how the matches are listed. The
 * parameterized cases hold the matching rule: the criteria are sought literally in the record's
 * text, deletion flag included, with A to Z equal to a to z. The tests after them cover matches
 * across fields, the limit of 25, files that end early and odd headers. A search without matches
 * still returns true and sets up the columns.
 */
#include "views/Query.h"

#include <gtest/gtest.h>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/CellFormat.h"

namespace tabulon {
namespace {

using namespace test;

// Five places wide, so 4 gets four blanks before it; the tests compare labels with this padding.
std::string Label(int index) {
    return FormatCell("%5ld", static_cast<long>(index));
}

TEST(QueryCriteriaTest, AnyTextOfOneCharacterOrMoreIsAccepted) {
    EXPECT_FALSE(IsAcceptedCriteria(""));
    // A single blank is a useful search, since the deletion flag of a live record is a blank.
    EXPECT_TRUE(IsAcceptedCriteria(" "));
    EXPECT_TRUE(IsAcceptedCriteria("smith"));
}

// Each case is one table of a single 6-byte field and a search; the rows are
// the labels of the matches listed, top to bottom.
struct QueryCase {
    const char* name;
    std::vector<std::pair<char, std::string>> records;  // deletion flag, field
    std::string criteria;
    std::vector<int> listed;
};

class QueryMatchTest : public testing::TestWithParam<QueryCase> {};

TEST_P(QueryMatchTest, ListsTheRecordsWhoseTextHoldsTheCriteria) {
    const QueryCase& c = GetParam();
    TableBuilder table;
    table.field("TEXT", 'C', 6);
    for (const auto& [flag, field] : c.records) {
        // The flag becomes the record's first byte, in front of the field.
        std::string record = flag + field;
        // Seven bytes are the flag and the 6-byte field. The blanks added here belong to the
        // searched text, so a short field can match a blank even when the record is deleted.
        record.resize(7, ' ');
        table.rawRecord(record);
    }
    TempFolder folder;
    const std::string path = folder.write("t.dbf", table.bytes());
    Grid grid;
    RecordingReporter reporter;
    EXPECT_TRUE(ListMatchingRecords(grid, path, c.criteria, reporter));
    std::vector<std::string> labels;
    // Only the record numbers are compared, which is enough to tell the matches and their order.
    for (int row = 0; row < grid.RowCount(); ++row) {
        labels.push_back(grid.GetItemText(row, 0));
    }
    std::vector<std::string> expected;
    for (int index : c.listed) {
        expected.push_back(Label(index));
    }
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"RecNo", "TEXT"}));
    EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(reporter.waitCount, 1);
    EXPECT_EQ(reporter.waitDepth, 0);
}

// In BlankFindsLiveRecords record 1 is deleted and its field full, so it holds no blank; record 2
// is deleted too but matches through its padding. In OnlyAToZHaveCase the T finds a t, while byte
// C9 isn't taken for E9. The criteria in the last case have nine characters against a record of
// seven.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryMatchTest,
    testing::Values(
        QueryCase{"LettersMatchInEitherCase",
                  {{' ', "SMITH"}, {' ', "Smith"}, {' ', "smith"}, {' ', "Smyth"}, {' ', "sMiTh"}},
                  "smith",
                  {4, 2, 1, 0}},
        QueryCase{"UpperCaseCriteriaFindLowerCase", {{' ', "jones"}, {' ', "bones"}}, "JON", {0}},
        QueryCase{"OnlyAToZHaveCase", {{' ', "\xC9t\xE9"}, {' ', "\xE9t\xE9"}}, "\xE9T", {1}},
        QueryCase{"AsteriskFindsDeletedRecords",
                  {{' ', "plain"}, {'*', "gone"}, {' ', "a*b"}, {'*', "old"}, {' ', "x"}},
                  "*",
                  {3, 2, 1}},
        QueryCase{"BlankFindsLiveRecords",
                  {{' ', "abcdef"}, {'*', "abcdef"}, {'*', "ab"}, {' ', "x"}},
                  " ",
                  {3, 2, 0}},
        QueryCase{"FlagJoinsTheFirstField", {{'*', "ann"}, {' ', "ann"}}, "*a", {0}},
        QueryCase{"PercentIsLiteral", {{' ', "50%"}, {' ', "500"}, {' ', "5x0%"}}, "50%", {0}},
        QueryCase{"UnderscoreIsLiteral", {{' ', "5_0"}, {' ', "510"}}, "5_0", {0}},
        QueryCase{"NumbersAreSearchedAsText",
                  {{' ', "  12"}, {' ', " 112"}, {' ', "3.12"}, {' ', "  21"}},
                  "12",
                  {2, 1, 0}},
        QueryCase{"RecordTextEndsAtItsFirstNul",
                  {{' ', std::string("ab\0cd", 5)}, {' ', "abcd"}},
                  "cd",
                  {1}},
        QueryCase{"NothingMatches", {{' ', "abc"}}, "zz", {}},
        QueryCase{"CriteriaLongerThanTheRecord", {{' ', "abc"}}, " abc    x", {}}),
    [](const testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

// Field A is padded to "AB ", so the first record reads "AB XY" after its flag and holds "b x"
// across the join. The second reads "AB Y" and doesn't.
TEST(ListMatchingRecordsTest, MatchesAcrossTheJoinOfTwoFields) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", TableBuilder()
                                                       .field("A", 'C', 3)
                                                       .field("B", 'C', 2)
                                                       .row({"AB", "XY"})
                                                       .row({"AB", "Y"})
                                                       .bytes());
    Grid grid;
    RecordingReporter reporter;
    ASSERT_TRUE(ListMatchingRecords(grid, path, "b x", reporter));
    EXPECT_EQ(Cells(grid), (Rows{{Label(0), "AB ", "XY"}}));
}

TEST(ListMatchingRecordsTest, ListsTheFirstTwentyFiveMatchesTheLastOnTop) {
    TableBuilder table;
    table.field("NAME", 'C', 8);
    for (int i = 0; i < 80; ++i) {
        // Even records match, 40 of the 80, so the limit of 25 is reached well before the table's
        // end.
        table.row({i % 2 == 0 ? "hit" + std::to_string(i) : "miss"});
    }
    TempFolder folder;
    const std::string path = folder.write("t.dbf", table.bytes());
    Grid grid;
    RecordingReporter reporter;
    ASSERT_TRUE(ListMatchingRecords(grid, path, "HIT", reporter));
    Rows expected;
    // The 25 matches are records 0, 2 and so on up to 48, and the last of them stands on top.
    for (int i = 48; i >= 0; i -= 2) {
        std::string cell = "hit" + std::to_string(i);
        cell.resize(8, ' ');
        expected.push_back({Label(i), cell});
    }
    EXPECT_EQ(Cells(grid), expected);
}

TEST(ListMatchingRecordsTest, TableEndingEarlyIsSearchedUpToItsLastWholeRecord) {
    TableBuilder table;
    table.field("NAME", 'C', 4);
    for (int i = 0; i < 10; ++i) {
        table.row({"ab"});
    }
    // The records start at byte 65 and take 5 bytes each, the flag and 4 for NAME. The cut at 65 +
    // 25 + 2 = 92 leaves records 0 to 4 whole and two bytes of the next, while the header claims
    // 50.
    const std::size_t recordsStart = 32 + 32 + 1;
    TempFolder folder;
    const std::string path = folder.write(
        "t.dbf", table.withRecordCount(50).truncatedAt(recordsStart + 5 * 5 + 2).bytes());
    Grid grid;
    RecordingReporter reporter;
    ASSERT_TRUE(ListMatchingRecords(grid, path, "ab", reporter));
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.GetItemText(0, 0), Label(4));
}

TEST(ListMatchingRecordsTest, HeaderEdgesFindNothing) {
    // The record in each table is live and would match a blank, so it is the zero length or the
    // negative count that leaves the list empty.
    for (TableBuilder table : {TableBuilder().field("A", 'C', 2).row({"x"}).withRecordLength(0),
                               TableBuilder().field("A", 'C', 2).row({"x"}).withRecordCount(-1)}) {
        TempFolder folder;
        const std::string path = folder.write("t.dbf", table.bytes());
        Grid grid;
        RecordingReporter reporter;
        EXPECT_TRUE(ListMatchingRecords(grid, path, " ", reporter));
        EXPECT_EQ(grid.RowCount(), 0);
        EXPECT_EQ(Headings(grid), (std::vector<std::string>{"RecNo", "A"}));
    }
}

}  // namespace
}  // namespace tabulon
