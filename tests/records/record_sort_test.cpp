/*
 * Checks SortRecords, which orders a table's record numbers by the typed values of one column, for
 * a whole table or a given list of records. A parameterized test runs one case for each field type
 * in both directions. Separate tests cover lists, memo fields, stopping by progress or by flag,
 * and a sort too large for memory. Throughout, ties keep their incoming order, and nulls and then
 * unreadable values come last, whichever the direction.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>

#include "BuiltTable.h"
#include "SparseTable.h"
#include "TableBuilder.h"
#include "records/RecordSort.h"

namespace tabulon::records {
namespace {

using namespace test;

const CodePageInfo& Windows1252() {
    return *FindCodePage("Windows-1252");
}

bool Always(std::int64_t, std::int64_t) {
    return true;
}

// One field's values, each a record in file order, and the record numbers in
// the order each direction sorts them.
struct SortCase {
    // Becomes part of the gtest test name, so it must be unique among the cases and free of spaces
    // and punctuation.
    const char* name;
    // The table's version byte: 0x30 in the cases of type I, Y, B and T, 0x03 in the others.
    std::uint8_t version;
    char type;
    std::uint8_t length;
    std::uint8_t decimals;
    std::vector<std::string> values;
    RecordList ascending;
    RecordList descending;
};

class RecordSortTest : public testing::TestWithParam<SortCase> {};

TEST_P(RecordSortTest, SortsOnTheTypedValueNullsAndUnreadableLastStableBothWays) {
    const SortCase& c = GetParam();
    TableBuilder builder;
    builder.version(c.version).field("VALUE", c.type, c.length, c.decimals);
    for (const std::string& value : c.values) {
        builder.row({value});
    }
    const BuiltTable table(builder.bytes());
    ASSERT_TRUE(table);
    const TextCollation collation("fr");
    const Column& column = table->Columns().front();
    EXPECT_EQ(SortRecords(*table, column, true, nullptr, collation, Windows1252(), Always).records,
              c.ascending);
    // Descending is not ascending reversed. In the Numbers case records 0 and 8 are both -12.5 and
    // stay in that order both ways, and the blanks 2 and 9, then the unreadable 5 and 10, end both
    // lists.
    EXPECT_EQ(SortRecords(*table, column, false, nullptr, collation, Windows1252(), Always).records,
              c.descending);
}

const double kInfinity = std::numeric_limits<double>::infinity();

// Some orders hang on one value. 20240230 is no real date, so it follows the blank one. The
// logical ? counts as null, x as unreadable. In French, "adam" and " adam" tie, while eve, Eve and
// \xe8ve do not and so turn round when descending. The integer 0x80000000 is the lowest value, not
// a null. 0.0 and -0.0 tie. A date-time of two zeros is null, and 90000000 milliseconds is more
// than the 86400000 of a day, so that one is unreadable.
INSTANTIATE_TEST_SUITE_P(
    EveryType, RecordSortTest,
    testing::Values(
        SortCase{"Numbers",
                 0x03,
                 'N',
                 8,
                 2,
                 {"  -12.50", "    3.5", "", "   -3", "  100", "   ***", " 0.25", "   +7",
                  "  -12.5", "", "1-2"},
                 {0, 8, 3, 6, 1, 7, 4, 2, 9, 5, 10},
                 {4, 7, 1, 6, 3, 0, 8, 2, 9, 5, 10}},
        SortCase{"FloatsWithExponents",
                 0x03,
                 'F',
                 10,
                 0,
                 {"1.5e3", "-2E-1", "  12", " ", "abc", "-0.2"},
                 {1, 5, 2, 0, 3, 4},
                 {0, 2, 1, 5, 3, 4}},
        SortCase{"Dates",
                 0x03,
                 'D',
                 8,
                 0,
                 {"20240517", "19991231", "        ", "20240230", "00010101", "20240517"},
                 {4, 1, 0, 5, 2, 3},
                 {0, 5, 1, 4, 2, 3}},
        SortCase{"Logicals",
                 0x03,
                 'L',
                 1,
                 0,
                 {"T", "F", "?", " ", "x", "y", "n"},
                 {1, 6, 0, 5, 2, 3, 4},
                 {0, 5, 1, 6, 2, 3, 4}},
        SortCase{"TextsInFrench",
                 0x03,
                 'C',
                 10,
                 0,
                 {"\xc9lodie", "emile", "Zoe", "  ", "eve", "\xe8ve", "Eve", "adam", " adam", "\t"},
                 {7, 8, 0, 1, 4, 6, 5, 2, 3, 9},
                 {2, 5, 6, 4, 1, 0, 7, 8, 3, 9}},
        SortCase{"VisualFoxProIntegers",
                 0x30,
                 'I',
                 4,
                 0,
                 {LittleEndian(static_cast<std::uint32_t>(-5), 4), LittleEndian(3, 4),
                  LittleEndian(2147483647, 4), LittleEndian(0x80000000u, 4), LittleEndian(0, 4),
                  LittleEndian(3, 4)},
                 {3, 0, 4, 1, 5, 2},
                 {2, 1, 5, 4, 0, 3}},
        SortCase{"Currency",
                 0x30,
                 'Y',
                 8,
                 0,
                 {LittleEndian(125000, 8), LittleEndian(static_cast<std::uint64_t>(-125001), 8),
                  LittleEndian(1, 8)},
                 {1, 2, 0},
                 {0, 2, 1}},
        SortCase{"Doubles",
                 0x30,
                 'B',
                 8,
                 0,
                 {DoubleBytes(-1.5), DoubleBytes(kInfinity), DoubleBytes(0.0), DoubleBytes(-0.0),
                  DoubleBytes(1e300), DoubleBytes(-kInfinity)},
                 {5, 0, 2, 3, 4, 1},
                 {1, 4, 2, 3, 0, 5}},
        SortCase{"DateTimes",
                 0x30,
                 'T',
                 8,
                 0,
                 {VfpDateTime(2460448, 43200000), VfpDateTime(2460448, 0), VfpDateTime(0, 0),
                  VfpDateTime(2451544, 86399999), VfpDateTime(2460448, 90000000),
                  VfpDateTime(2460449, 0)},
                 {3, 1, 0, 5, 2, 4},
                 {5, 0, 1, 3, 2, 4}}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(RecordSortListTest, SortsTheListedRecordsKeepingTheListsOrderForTies) {
    TableBuilder builder;
    builder.field("CITY", 'C', 8);
    for (const char* city : {"Oslo", "Bergen", "Oslo", "Alta", "Oslo", "Bergen"}) {
        builder.row({city});
    }
    const BuiltTable table(builder.bytes());
    const TextCollation collation("en_US");
    const Column& column = table->Columns().front();
    // Ties follow the list, not the file: the Bergens come out as 5, 1 because 5 is listed first,
    // and the Oslos as 4, 0, 2. Record 3, Alta, is not listed and must not appear.
    const RecordList listed = {4, 5, 0, 1, 2};
    EXPECT_EQ(SortRecords(*table, column, true, &listed, collation, Windows1252(), Always).records,
              (RecordList{5, 1, 4, 0, 2}));
    EXPECT_EQ(SortRecords(*table, column, false, &listed, collation, Windows1252(), Always).records,
              (RecordList{4, 0, 2, 5, 1}));
    const RecordList inFileOrder = {1, 3, 4};
    EXPECT_EQ(
        SortRecords(*table, column, true, &inFileOrder, collation, Windows1252(), Always).records,
        (RecordList{3, 1, 4}));
    // An empty list sorts nothing, unlike a null pointer, which stands for every record.
    const RecordList none;
    EXPECT_EQ(SortRecords(*table, column, true, &none, collation, Windows1252(), Always).records,
              RecordList());
}

// The memo texts sort by their text, blank ones with the nulls; a memo that
// cannot be read comes last. Binary memos sort by their length.
TEST(RecordSortListTest, MemoTextsByTheirTextBinaryMemosByTheirLength) {
    MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
    // The fourth text is split in two because a hex escape takes in every hex digit after it, and
    // the c of "clair" is one.
    const std::vector<std::string> blocks = MemoPointers(memo, {"zebra", "Apple pie", "  ",
                                                                "\xc9"
                                                                "clair",
                                                                "much longer text"});
    TableBuilder builder;
    builder.field("NOTES", 'M', 10).field("PICTURE", 'P', 10);
    // The last texts of the two columns differ in kind: "" is no memo at all, while 99 points past
    // the few memos written. As pictures, records 1, 3 and 0 hold 5, 9 and 16 bytes, which gives
    // the ascending 1, 3, 0, then the empty 2 and 5, then the unreadable 4.
    const std::vector<std::vector<std::string>> rows = {
        {blocks[0], blocks[4]}, {blocks[1], blocks[0]},       {"", ""},
        {blocks[2], blocks[1]}, {"        99", "        99"}, {blocks[3], ""}};
    for (const std::vector<std::string>& row : rows) {
        builder.row(row);
    }
    const BuiltTable table(builder.bytes(), memo.bytes());
    const TextCollation collation("fr");
    EXPECT_EQ(SortRecords(*table, table.ColumnNamed("NOTES"), true, nullptr, collation,
                          Windows1252(), Always)
                  .records,
              (RecordList{1, 5, 0, 2, 3, 4}));
    EXPECT_EQ(SortRecords(*table, table.ColumnNamed("PICTURE"), true, nullptr, collation,
                          Windows1252(), Always)
                  .records,
              (RecordList{1, 3, 0, 2, 5, 4}));
    EXPECT_EQ(SortRecords(*table, table.ColumnNamed("PICTURE"), false, nullptr, collation,
                          Windows1252(), Always)
                  .records,
              (RecordList{0, 3, 1, 2, 5, 4}));
}

TEST(RecordSortCancelTest, AProgressThatSaysStopStopsTheSort) {
    constexpr int kRecords = 70000;
    TableBuilder builder;
    builder.field("N", 'N', 5);
    for (int i = 0; i < kRecords; ++i) {
        builder.row({std::to_string(i % 1000)});
    }
    const BuiltTable table(builder.bytes());
    const TextCollation collation("en_US");
    // A full sort of this table reports exactly twice, as the end of the test shows, so these two
    // values stop it at each report there is.
    for (const int stopAt : {1, 2}) {
        SCOPED_TRACE(stopAt);
        std::vector<std::pair<std::int64_t, std::int64_t>> calls;
        const auto progress = [&](std::int64_t done, std::int64_t total) {
            calls.emplace_back(done, total);
            return static_cast<int>(calls.size()) < stopAt;
        };
        EXPECT_FALSE(SortRecords(*table, table->Columns().front(), true, nullptr, collation,
                                 Windows1252(), progress));
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(stopAt));
        // The first report comes before any record is done, and already gives the full total.
        EXPECT_EQ(calls.front(), std::make_pair(std::int64_t{0}, std::int64_t{kRecords}));
    }
    int calls = 0;
    const SortedRecords sorted =
        SortRecords(*table, table->Columns().front(), true, nullptr, collation, Windows1252(),
                    [&](std::int64_t, std::int64_t) { return ++calls > 0; });
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted.records.size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(calls, 2);
}

// The flag a window sets to stop a sort, looked at while the keys are read
// and while they are ordered, whatever the progress says.
TEST(RecordSortCancelTest, AStopFlagStopsTheSortWhenEverItIsSet) {
    constexpr int kRecords = 70000;
    TableBuilder builder;
    builder.field("N", 'N', 5);
    for (int i = 0; i < kRecords; ++i) {
        // 7919 shares no factor with 70000, so this gives each number from 0 to 69999 once, out of
        // order, and the sort has real work to do.
        builder.row({std::to_string((i * 7919) % kRecords)});
    }
    const BuiltTable table(builder.bytes());
    const TextCollation collation("en_US");
    // All the records, last one first, so that the sort reads them through a list that is not in
    // file order.
    const RecordList every = [] {
        RecordList records(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            records[i] = static_cast<std::uint32_t>(kRecords - 1 - i);
        }
        return records;
    }();
    struct Case {
        const char* name;
        const RecordList* records;
        int setAtReport;  // the progress report that sets the flag; 0 for none
    };
    // The progress returns true in each case, so only the flag can end the sort. Reports are
    // counted from 1, so a setAtReport of 0 never matches and that sort must finish, while the
    // others must fail even when the flag is set at the last report.
    for (const Case& test :
         {Case{"set before the sort", nullptr, 1},
          Case{"set once the last keys are being read", nullptr, 2},
          Case{"set while a list is read", &every, 2}, Case{"never set", &every, 0}}) {
        SCOPED_TRACE(test.name);
        std::atomic<bool> stop{false};
        int reports = 0;
        const SortedRecords sorted = SortRecords(
            *table, table->Columns().front(), true, test.records, collation, Windows1252(),
            [&](std::int64_t, std::int64_t) {
                if (++reports == test.setAtReport) {
                    stop = true;
                }
                return true;
            },
            &stop);
        EXPECT_EQ(bool(sorted), test.setAtReport == 0);
    }
}

// A sort of more records than the machine's memory holds says so at once,
// before it reads the table, and leaves nothing held.
TEST(RecordSortMemoryTest, ASortTheMemoryCannotHoldEndsOutOfMemoryAtOnce) {
    // With enough memory the sort would really run over kMostRecords records, so the test only
    // makes sense where it is refused.
    if (SortCanHold(kMostRecords, false)) {
        GTEST_SKIP() << "this machine's memory could sort every record a header counts";
    }
    // Declared before the table so that it is destroyed after it: the open file lies in this
    // folder.
    TempFolder folder;
    const std::string path = WriteSparseTableOfMostRecords(folder);
    ASSERT_FALSE(path.empty());
    Result<Table> table = Table::Open(path);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->WholeRecordCount(), kMostRecords);
    int progressCalls = 0;
    const SortedRecords sorted =
        SortRecords(*table, table->Columns().front(), true, nullptr, TextCollation("en_US"),
                    Windows1252(), [&](std::int64_t, std::int64_t) { return ++progressCalls > 0; });
    EXPECT_EQ(sorted.end, JobEnd::OutOfMemory);
    EXPECT_FALSE(sorted);
    EXPECT_TRUE(sorted.records.empty());
    // Not even the opening report of 0 done was made, so the sort gave up before it began to read.
    EXPECT_EQ(progressCalls, 0);
    // Had the refused sort kept memory, this far smaller one might no longer fit.
    EXPECT_TRUE(SortCanHold(1000000, true));
}

}  // namespace
}  // namespace tabulon::records
