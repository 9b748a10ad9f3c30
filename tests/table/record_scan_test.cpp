/*
 * Reads tables with RecordScanner, one record at a time, and checks which records come out and how
 * they are cut into cells. ScanAll carries most of the tests: it writes the bytes to a file, loads
 * the layout, calls Next until it gives nothing, and splits the records by the table's field
 * spans. The tables are built with one property pushed to its limit, such as the record length,
 * the count or the file's end. The last test drives the scanner itself, because cells do not show
 * the deletion flag.
 */
#include <gtest/gtest.h>

#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/LoadTableLayout.h"
#include "table/RecordScan.h"

namespace tabulon {
namespace {

using test::RecordingReporter;
using test::TableBuilder;
using test::TempFolder;

// Every record the scan reads whole, each cut into its cells.
std::vector<std::vector<std::string>> ScanAll(const std::string& bytes) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", bytes);
    RecordingReporter reporter;
    std::optional<ClassicTable> table = LoadTableLayout(path, reporter);
    // EXPECT and not ASSERT, which can only be used in a function that returns void. The check
    // below is therefore needed to keep a failed load from being dereferenced.
    EXPECT_TRUE(table.has_value());
    std::vector<std::vector<std::string>> records;
    if (!table) {
        return records;
    }
    CellSlots cells;
    RecordScanner scan(*table);
    while (const std::optional<Record> record = scan.Next()) {
        SplitRecordCells(record->bytes, table->FieldSpans(), cells);
        // The same slots are filled again for the next record, so the cells are copied into
        // strings before the loop goes on.
        records.emplace_back(cells.begin(), cells.end());
    }
    return records;
}

using Records = std::vector<std::vector<std::string>>;

// Smith comes back with the five blanks that fill its field of 10, and 42 with the three before
// it. Trimming is left to whoever reads the cells.
TEST(RecordScanTest, CellsAreTheFieldBytesUntrimmed) {
    EXPECT_EQ(ScanAll(TableBuilder()
                          .field("NAME", 'C', 10)
                          .field("BORN", 'D', 8)
                          .field("OK", 'L', 1)
                          .field("AGE", 'N', 5)
                          .row({"Smith", "19950704", "T", "   42"})
                          .bytes()),
              (Records{{"Smith     ", "19950704", "T", "   42"}}));
}

// The deleted row keeps its place between the others, and its flag is not part of the cell.
TEST(RecordScanTest, DeletedRecordsAreReadLikeAnyOther) {
    EXPECT_EQ(
        ScanAll(
            TableBuilder().field("A", 'C', 2).row({"x1"}).deletedRow({"x2"}).row({"x3"}).bytes()),
        (Records{{"x1"}, {"x2"}, {"x3"}}));
}

TEST(RecordScanTest, FieldsAreCutAtTheirOffsetsFromTheLengths) {
    // Lengths 10, 8 and 1 in a record of 20: offsets 1, 11 and 19.
    EXPECT_EQ(ScanAll(TableBuilder()
                          .field("A", 'C', 10)
                          .field("B", 'C', 8)
                          .field("C", 'C', 1)
                          .rawRecord(" 0123456789abcdefghZ")
                          .bytes()),
              (Records{{"0123456789", "abcdefgh", "Z"}}));
}

// The length of 9 is given because a string made from the literal alone would stop at its NUL.
// Field A holds the five bytes a, b, NUL, d, e and gives "ab". Field B still starts at offset 6: a
// NUL shortens a cell without moving the next one.
TEST(RecordScanTest, ACellEndsAtItsFirstNul) {
    EXPECT_EQ(ScanAll(TableBuilder()
                          .field("A", 'C', 5)
                          .field("B", 'C', 3)
                          .rawRecord(std::string(" ab\0dexyz", 9))
                          .bytes()),
              (Records{{"ab", "xyz"}}));
}

// A starts at offset 1, and both Z and B at offset 3. The empty field still has a cell of its own,
// so cells and fields keep the same numbering.
TEST(RecordScanTest, ZeroLengthFieldIsEmptyAndDoesNotMoveTheOffset) {
    EXPECT_EQ(ScanAll(TableBuilder()
                          .field("A", 'C', 2)
                          .field("Z", 'C', 0)
                          .field("B", 'C', 2)
                          .row({"ab", "", "cd"})
                          .bytes()),
              (Records{{"ab", "", "cd"}}));
}

TEST(RecordScanTest, FieldsPastTheRecordEndStopAtItsEnd) {
    // Descriptors adding up to 30 in a record of 21.
    const std::string bytes = TableBuilder()
                                  .field("A", 'C', 15)
                                  .field("B", 'C', 10)
                                  .field("C", 'C', 5)
                                  .rawRecord(" AAAAAAAAAAAAAAABBBBB")
                                  .rawRecord(" aaaaaaaaaaaaaaabbbbb")
                                  .withRecordLength(21)
                                  .bytes();
    // A takes bytes 1 to 15. B starts at 16 and would need ten bytes, but the record ends at 21
    // and leaves it five. C would start at 26, past the end, and is empty. The second record comes
    // out right only if the scan steps by the header's 21 and not by the sum of the fields.
    EXPECT_EQ(ScanAll(bytes),
              (Records{{"AAAAAAAAAAAAAAA", "BBBBB", ""}, {"aaaaaaaaaaaaaaa", "bbbbb", ""}}));
}

TEST(RecordScanTest, StorageIsSizedFromTheHeader) {
    struct Case {
        const char* name;
        int fields;
        int length;
    };
    // A length of 255 is the largest that fits the descriptor's single byte. The others come to
    // 150 cells, and to records of 5,000 and 40,000 bytes besides the flag.
    for (const Case& c :
         {Case{"255-byte fields", 3, 255}, Case{"150 fields", 150, 2},
          Case{"5000-byte records", 20, 250}, Case{"40000-byte records", 160, 250}}) {
        SCOPED_TRACE(c.name);
        TableBuilder table;
        std::vector<std::string> first, second;
        for (int f = 0; f < c.fields; ++f) {
            table.field("F" + std::to_string(f), 'C', static_cast<std::uint8_t>(c.length));
            first.push_back(std::string(c.length, static_cast<char>('a' + f % 26)));
            // Capitals with a closing mark, so that a cell left over from the first record, or cut
            // one byte off, differs from what is expected.
            second.push_back(std::string(c.length - 1, static_cast<char>('A' + f % 26)) + "!");
        }
        table.row(first).row(second);
        EXPECT_EQ(ScanAll(table.bytes()), (Records{first, second}));
    }
}

TEST(RecordScanTest, RecordLengthAbove32767IsReadUnsigned) {
    TableBuilder table;
    std::vector<std::string> cells;
    for (int f = 0; f < 140; ++f) {
        table.field("F" + std::to_string(f), 'C', 250);
        cells.push_back(std::string(250, static_cast<char>('a' + f % 26)));
    }
    table.row(cells).row(cells);
    // The record is 35,001 bytes long, which a signed 16-bit number would hold as -30,535. The
    // assertion keeps the test above the limit if its sizes are changed. Two rows are written so
    // that the step from one record to the next depends on the length too.
    ASSERT_GE(1 + 140 * 250, 32768);
    EXPECT_EQ(ScanAll(table.bytes()), (Records{cells, cells}));
}

TEST(RecordScanTest, ATableEndingMidRecordStopsBeforeThatRecord) {
    const std::string whole = TableBuilder()
                                  .field("A", 'C', 4)
                                  .row({"one"})
                                  .row({"two"})
                                  .row({"six"})
                                  .withoutEndMark()
                                  .bytes();
    // Records are five bytes with the flag. Taking two off the end leaves three of the last one,
    // and that record is dropped whole, not given as a short cell.
    EXPECT_EQ(ScanAll(whole.substr(0, whole.size() - 2)), (Records{{"one "}, {"two "}}));
}

TEST(RecordScanTest, RecordCountLimitsTheScan) {
    struct Case {
        std::int32_t count;
        std::size_t read;
    };
    // A negative count, down to the lowest there is, means no records. A count of 9 promises more
    // than the file holds, and the scan ends after the three that are there.
    for (const Case& c : {Case{0, 0}, Case{-1, 0}, Case{INT32_MIN, 0}, Case{2, 2}, Case{9, 3}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(ScanAll(TableBuilder()
                              .field("A", 'C', 1)
                              .row({"a"})
                              .row({"b"})
                              .row({"c"})
                              .withRecordCount(c.count)
                              .bytes())
                      .size(),
                  c.read);
    }
}

// A step of zero bytes would never get past the first record, so the scan must end at once and not
// give empty records without end.
TEST(RecordScanTest, ZeroRecordLengthHoldsNoRecords) {
    EXPECT_TRUE(
        ScanAll(TableBuilder().field("A", 'C', 1).row({"a"}).withRecordLength(0).bytes()).empty());
}

TEST(RecordScanTest, RecordTextRunsFromTheFlagToTheFirstNul) {
    const std::string bytes = TableBuilder()
                                  .field("A", 'C', 3)
                                  .field("B", 'C', 3)
                                  .rawRecord("*AB XY ")
                                  .rawRecord(std::string(" A\0 XY ", 7))
                                  .bytes();
    TempFolder folder;
    RecordingReporter reporter;
    std::optional<ClassicTable> table = LoadTableLayout(folder.write("t.dbf", bytes), reporter);
    ASSERT_TRUE(table.has_value());
    RecordScanner scan(*table);
    std::optional<Record> record = scan.Next();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Text(), "*AB XY ");
    record = scan.Next();
    ASSERT_TRUE(record);
    // The NUL is the third of the seven bytes, so the text is the blank flag and the A. Field B,
    // which lies after it, is not in the text although it would still have its cell.
    EXPECT_EQ(record->Text(), " A");
}

}  // namespace
}  // namespace tabulon
