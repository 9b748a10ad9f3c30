// The Query searches in chunks on several threads and lists what a plain
// search, record after record, lists: the first 25 matches in file order.

#include <gtest/gtest.h>

#include <functional>

#include "Corpus.h"
#include "GridContents.h"
#include "PlainSearch.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/LoadTableLayout.h"
#include "table/RecordScan.h"
#include "views/CellFormat.h"
#include "views/Query.h"

namespace tabulon {
namespace {

using namespace test;

constexpr std::size_t kRecordLength = 7;  // the flag, A and B of 3
// Four records keep the tables small while still spreading them over many chunks.
constexpr std::int64_t kChunk = 4;        // records per chunk, but for the plans below
// The first record starts at byte 97, after the header, two descriptors and the end mark; the case
// that cuts a file short counts from here.
constexpr std::size_t kRecordsAt = 32 + 2 * 32 + 1;

// The rows the Query shows, found by the plain rule on the one-record scan.
Rows PlainlyListed(const std::string& path, const std::string& criteria) {
    Result<ClassicTable> table = LoadTable(path);
    EXPECT_TRUE(table);
    Rows rows;
    RecordScanner scan(*table);
    CellSlots cells;
    while (const std::optional<Record> record = scan.Next()) {
        // Checked before the record is looked at, so the search ends as soon as 25 rows are held.
        if (rows.size() == 25) {
            break;
        }
        if (!PlainlyContains(record->bytes, criteria)) {
            continue;
        }
        SplitRecordCells(record->bytes, table->FieldSpans(), cells);
        // The number is padded to five places here, where Goto pads to four.
        std::vector<std::string> row{FormatCell("%5ld", static_cast<long>(record->index))};
        row.insert(row.end(), cells.begin(), cells.end());
        // Inserting at the front turns file order round, so the latest match stands on top as in
        // the grid.
        rows.insert(rows.begin(), row);
    }
    return rows;
}

// The table is a function rather than its bytes, so it is built inside the test that uses it and
// not while the cases are being registered.
struct ChunksCase {
    const char* name;
    std::function<std::string()> table;
    std::string criteria;
    std::size_t listed;  // rows, to know the plain search found them
};

// Both fields together with the flag must make up kRecordLength, since the plans and the cut file
// are computed from it.
TableBuilder TwoFields() {
    return TableBuilder().field("A", 'C', 3).field("B", 'C', 3);
}

std::function<std::string()> Matching(int records, std::function<bool(int)> matches) {
    // Both values are captured by copy because the returned function runs long after this call has
    // ended.
    return [records, matches] {
        TableBuilder table = TwoFields();
        for (int i = 0; i < records; ++i) {
            // "Xyz" in mixed case makes each search depend on ignoring case. The remainder keeps
            // the number within the three bytes of B.
            table.row({matches(i) ? "Xyz" : "abc", std::to_string(i % 1000)});
        }
        return table.bytes();
    };
}

class QueryChunksTest : public testing::TestWithParam<ChunksCase> {};

TEST_P(QueryChunksTest, ListsWhatThePlainSearchLists) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", GetParam().table());
    const Rows expected = PlainlyListed(path, GetParam().criteria);
    // Without this check the two searches could agree on an empty list and the test would prove
    // nothing.
    EXPECT_EQ(expected.size(), GetParam().listed);
    // The first three plans cut the file into 28-byte chunks, four records each, for one to three
    // threads. The fourth gives each record a chunk of its own, and the last is the plan used on
    // the machine at hand. All must list the same rows, whichever thread finishes first.
    const ScanPlan plans[] = {{kChunk * kRecordLength, 1},
                              {kChunk * kRecordLength, 2},
                              {kChunk * kRecordLength, 3},
                              {kRecordLength, 4},
                              ScanPlan::ForThisMachine()};
    for (const ScanPlan& plan : plans) {
        SCOPED_TRACE(testing::Message() << plan.chunkBytes << " bytes, " << plan.threads);
        Grid grid;
        RecordingReporter reporter;
        ASSERT_TRUE(ListMatchingRecords(grid, path, GetParam().criteria, reporter, plan));
        const Rows rows = Cells(grid);
        EXPECT_EQ(rows, expected);
        EXPECT_TRUE(reporter.messages.empty());
    }
}

// The first cases place the table's end just before, on and just after a chunk's end. In
// TwentyFifthInsideAChunk the matches are 1, 4, 7 and so on, which makes the 25th record 73, the
// second of chunk 72 to 75; later matches in that chunk and beyond must be left out.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QueryChunksTest,
    testing::Values(
        ChunksCase{"Empty", Matching(0, [](int) { return true; }), "xyz", 0},
        ChunksCase{"OneRecord", Matching(1, [](int) { return true; }), "xyz", 1},
        ChunksCase{"ChunkLessOne", Matching(kChunk - 1, [](int) { return true; }), "xyz", 3},
        ChunksCase{"OneChunk", Matching(kChunk, [](int) { return true; }), "xyz", 4},
        ChunksCase{"ChunkPlusOne", Matching(kChunk + 1, [](int) { return true; }), "xyz", 5},
        ChunksCase{"AtEitherSideOfEachChunksEnd",
                   Matching(40, [](int i) { return i % kChunk == 0 || i % kChunk == kChunk - 1; }),
                   "XYZ", 20},
        ChunksCase{"TwentyFifthInsideAChunk", Matching(200, [](int i) { return i % 3 == 1; }), "yz",
                   25},
        ChunksCase{"OnlyNearTheEnd", Matching(300, [](int i) { return i == 297 || i == 299; }),
                   "xYz", 2},
        ChunksCase{"NothingMatches", Matching(100, [](int) { return false; }), "xyz", 0},
        // Each record ends in "q" and the next starts with its flag, a
        // blank: "q " runs across every two records, and lies within a few.
        ChunksCase{"TextAcrossTwoRecords",
                   [] {
                       // Only records 5, 12, 19 and so on up to 54 hold the text within
                       // themselves, eight in all. A search over a whole chunk as one text would
                       // also hit at every join.
                       TableBuilder table = TwoFields();
                       for (int i = 0; i < 60; ++i) {
                           table.row({i % 7 == 5 ? "q x" : "xxx", "abq"});
                       }
                       return table.bytes();
                   },
                   "Q ", 8},
        ChunksCase{"TextEndsAtTheFirstNul",
                   [] {
                       // The explicit length 3 keeps the byte after the NUL. In even records "xyz"
                       // lies behind that NUL and isn't found, which leaves the 15 odd ones.
                       TableBuilder table = TwoFields();
                       for (int i = 0; i < 30; ++i) {
                           table.row({i % 2 == 0 ? std::string("a\0b", 3) : "abc", "xyz"});
                       }
                       return table.bytes();
                   },
                   "xyz", 15},
        ChunksCase{"DeletedRecords",
                   [] {
                       // Records 1, 5, 9 and so on up to 29 are deleted, eight of 30. No field
                       // holds an asterisk, so the matches come from the deletion flag alone.
                       TableBuilder table = TwoFields();
                       for (int i = 0; i < 30; ++i) {
                           if (i % 4 == 1) {
                               table.deletedRow({"abc", "def"});
                           } else {
                               table.row({"abc", "def"});
                           }
                       }
                       return table.bytes();
                   },
                   "*", 8},
        ChunksCase{"FileEndsInsideAChunk",
                   [] {
                       // The cut keeps 21 whole records and 3 bytes of the next. Of records 0 to
                       // 20 the even ones match, which is 11, and the end falls inside the chunk
                       // of records 20 to 23.
                       return Matching(40, [](int i) { return i % 2 == 0; })().substr(
                           0, kRecordsAt + 21 * kRecordLength + 3);
                   },
                   "xyz", 11}),
    [](const testing::TestParamInfo<ChunksCase>& info) { return info.param.name; });

TEST(QueryChunksCorpusTest, CorpusTablesListWhatThePlainSearchLists) {
    const std::vector<CorpusTable> tables = CorpusTables();
    if (tables.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    for (const CorpusTable& table : tables) {
        // A table marked as not accepted is passed over, because both searches need one that
        // loads.
        if (!table.accepted) {
            continue;
        }
        for (const char* criteria : {"a", "0", " ", "e 1"}) {
            SCOPED_TRACE(testing::Message() << table.path << " '" << criteria << "'");
            // One record a chunk, so that every record's end is a chunk's end.
            Grid grid;
            RecordingReporter reporter;
            // The plan asks for chunks of 1 byte, less than any record, on three threads.
            ASSERT_TRUE(ListMatchingRecords(grid, table.path, criteria, reporter, {1, 3}));
            EXPECT_EQ(Cells(grid), PlainlyListed(table.path, criteria));
        }
    }
}

}  // namespace
}  // namespace tabulon
