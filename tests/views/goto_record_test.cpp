/*
 * Checks the two halves of Goto: turning typed text into a record number, and listing records from
 * that number on. The tables are built so that each cell names its own record, which lets the
 * expected rows be computed from a first and a last index alone. The listing tests vary the
 * target, the file's real length and the header's counts. In all of them the call returns true,
 * even when no row is listed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/CellFormat.h"
#include "views/GotoRecord.h"

namespace tabulon {
namespace {

using namespace test;

// Blanks are skipped, one sign is taken, and reading stops at the first character that isn't a
// digit, so "1e5" gives 1. Acceptance is judged on the number alone: 0 and below are refused,
// though a table does have a record 0.
TEST(ConvertRecordNumberTest, ReadsTheTextAsAtoiWithSaturation) {
    struct Case {
        const char* text;
        std::int32_t number;
        bool accepted;
    };
    // 4294967297 is 2^32 + 1 and would become 1 if it wrapped, so it tells saturation from
    // truncation. The byte A0 isn't skipped as a blank; its literal is split because the hex
    // escape would otherwise take in the 5.
    for (const Case& c : {
             Case{"1", 1, true},
             Case{"12abc", 12, true},
             Case{" 7", 7, true},
             Case{"\t\n\v\f\r 8", 8, true},
             Case{"+3", 3, true},
             Case{"007", 7, true},
             Case{"1e5", 1, true},
             Case{"0", 0, false},
             Case{"-3", -3, false},
             Case{"abc", 0, false},
             Case{"", 0, false},
             Case{" ", 0, false},
             Case{"+-3", 0, false},
             Case{"- 3", 0, false},
             Case{"\xA0"
                  "5",
                  0, false},
             Case{"2147483647", INT32_MAX, true},
             Case{"2147483648", INT32_MAX, true},
             Case{"99999999999999999999999", INT32_MAX, true},
             Case{"4294967297", INT32_MAX, true},
             Case{"-2147483648", INT32_MIN, false},
             Case{"-99999999999999999999999", INT32_MIN, false},
         }) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(ConvertRecordNumber(c.text), c.number);
        EXPECT_EQ(IsAcceptedRecordNumber(ConvertRecordNumber(c.text)), c.accepted);
    }
}

// Pads to four places on the left, so 7 gets three blanks before it, while 10000 simply takes
// five.
std::string Label(int index) {
    return FormatCell("%4ld", static_cast<long>(index));
}

// Records 0 to count - 1, each holding "r" and its number.
TableBuilder Numbered(int count) {
    TableBuilder table;
    table.field("ID", 'C', 5).field("FLAG", 'L', 1);
    for (int i = 0; i < count; ++i) {
        table.row({"r" + std::to_string(i), "T"});
    }
    return table;
}

// The rows of records first to last, the last on top, as Goto lists them.
Rows ListedRecords(int first, int last) {
    Rows rows;
    // With last below first the loop doesn't run, which is how the cases say that nothing is
    // listed.
    for (int i = last; i >= first; --i) {
        // Padding and then cutting to 5 bytes gives the cell as the ID field holds it: "r7" gains
        // three blanks.
        rows.push_back({Label(i), ("r" + std::to_string(i) + "    ").substr(0, 5), "T"});
    }
    return rows;
}

TEST(ListRecordsFromTest, ListsUpToTwentyFiveRecordsFromTheTarget) {
    struct Case {
        std::int32_t target;
        int first;
        int last;  // first - 1 when nothing is listed
    };
    TempFolder folder;
    const std::string path = folder.write("t.dbf", Numbered(100).bytes());
    // With 100 records the last index is 99. Target 74 still fills all 25 rows and leaves record
    // 99 out, 75 ends exactly on it, and 90 has only ten left. From 100 on nothing is listed, and
    // INT32_MAX checks that target + 25 does no harm near the top of the range.
    for (const Case& c :
         {Case{1, 1, 25}, Case{2, 2, 26}, Case{74, 74, 98}, Case{75, 75, 99}, Case{90, 90, 99},
          Case{99, 99, 99}, Case{100, 100, 99}, Case{101, 101, 100}, Case{INT32_MAX, 0, -1}}) {
        SCOPED_TRACE(c.target);
        Grid grid;
        RecordingReporter reporter;
        EXPECT_TRUE(ListRecordsFrom(grid, path, c.target, reporter));
        EXPECT_EQ(Headings(grid), (std::vector<std::string>{"RecNo", "ID", "FLAG"}));
        // RecNo has a fixed 50; the fields get 10 per byte, so 5 bytes give 50 and 1 byte gives
        // 10.
        EXPECT_EQ(Widths(grid), (std::vector<int>{50, 50, 10}));
        EXPECT_EQ(Cells(grid), ListedRecords(c.first, c.last));
        EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
        EXPECT_EQ(grid.TextBackgroundColor(), kPaleYellow);
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(reporter.waitCount, 1);
        EXPECT_EQ(reporter.waitDepth, 0);
    }
}

TEST(ListRecordsFromTest, FiveDigitNumbersOutgrowTheLabel) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", Numbered(10001).bytes());
    Grid grid;
    RecordingReporter reporter;
    ASSERT_TRUE(ListRecordsFrom(grid, path, 9999, reporter));
    // Record 10000 is the last of the 10001. Its text "r10000" has six characters, and the
    // five-byte ID field keeps "r1000".
    EXPECT_EQ(Cells(grid), (Rows{{"10000", "r1000", "T"}, {"9999", "r9999", "T"}}));
}

// The records before the target are skipped by seeking; a table that ends
// early lists the records read whole, and none from beyond its end.
TEST(ListRecordsFromTest, StopsAtTheFirstRecordNotReadWhole) {
    struct Case {
        const char* name;
        std::size_t keptRecords;  // of 100 the header counts
        std::size_t keptBytes;    // of the record after them
        std::int32_t target;
        int first;
        int last;
    };
    for (const Case& c : {
             Case{"ends inside the listing", 30, 3, 20, 20, 29},
             Case{"ends at a record boundary", 30, 0, 20, 20, 29},
             Case{"ends before the target", 30, 3, 40, 40, 39},
             Case{"ends inside the target", 30, 3, 30, 30, 29},
         }) {
        SCOPED_TRACE(c.name);
        // The header is 97 bytes and a record 7: the flag, 5 for ID and 1 for FLAG. Keeping 30
        // records and 3 bytes cuts the file at 97 + 210 + 3 = 310, so record 29 is the last whole
        // one. A listing from 20 then has ten rows, although the header's count would allow 25.
        const std::size_t recordsStart = 32 + 2 * 32 + 1;
        const std::size_t recordLength = 7;
        TempFolder folder;
        const std::string path = folder.write(
            "t.dbf", Numbered(100)
                         .truncatedAt(recordsStart + c.keptRecords * recordLength + c.keptBytes)
                         .bytes());
        Grid grid;
        RecordingReporter reporter;
        EXPECT_TRUE(ListRecordsFrom(grid, path, c.target, reporter));
        EXPECT_EQ(Cells(grid), ListedRecords(c.first, c.last));
        EXPECT_EQ(grid.ExtendedStyle(), 0x31u);
    }
}

TEST(ListRecordsFromTest, HeaderEdgesListNothingOrWhatTheRecordsHold) {
    struct Case {
        const char* name;
        TableBuilder table;
        Rows rows;
    };
    // The target is 1 in each case, so record 0 never shows. A deleted record is listed like a
    // live one, and without fields a record is just its flag byte, which leaves the number as the
    // only cell.
    std::vector<Case> cases = {
        {"record length 0", Numbered(5).withRecordLength(0), {}},
        {"negative record count", Numbered(5).withRecordCount(-3), {}},
        {"record count 0", Numbered(5).withRecordCount(0), {}},
        {"deleted record listed",
         TableBuilder().field("ID", 'C', 2).row({"a"}).deletedRow({"b"}).row({"c"}),
         {{Label(2), "c "}, {Label(1), "b "}}},
        {"no fields",
         TableBuilder().rawRecord(" ").rawRecord(" ").rawRecord("*"),
         {{Label(2)}, {Label(1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.write("t.dbf", c.table.bytes());
        Grid grid;
        RecordingReporter reporter;
        EXPECT_TRUE(ListRecordsFrom(grid, path, 1, reporter));
        EXPECT_EQ(Cells(grid), c.rows);
        EXPECT_TRUE(reporter.messages.empty());
    }
}

// A record length of 32768 and more is negative as read; records are still
// found at the unsigned length, and the seek to them is computed in 64 bits.
TEST(ListRecordsFromTest, SeeksByTheUnsignedRecordLength) {
    // The record length is 1 + 157 * 255 = 40036, which reads as -25500 in signed 16 bits.
    TableBuilder table;
    for (int i = 0; i < 157; ++i) {
        table.field("F" + std::to_string(i), 'C', 255);
    }
    // Only the first field is given a text; the other 156 are expected to come out as blanks.
    for (const char* name : {"first", "second", "third"}) {
        table.row({name});
    }
    TempFolder folder;
    const std::string path = folder.write("wide.dbf", table.bytes());
    Grid grid;
    RecordingReporter reporter;
    // Target 1 rather than 0 makes the listing skip a record, so a wrong length would land the
    // seek in the wrong place.
    ASSERT_TRUE(ListRecordsFrom(grid, path, 1, reporter));
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetItemText(0, 0), Label(2));
    EXPECT_EQ(grid.GetItemText(0, 1).substr(0, 6), "third ");
    EXPECT_EQ(grid.GetItemText(1, 1).substr(0, 7), "second ");
    // Column 0 is the record number, so column 157 is the last field, at the far end of the
    // record.
    EXPECT_EQ(grid.GetItemText(1, 157), std::string(255, ' '));
}

}  // namespace
}  // namespace tabulon
