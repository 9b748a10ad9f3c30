// Scans of many records are read ahead on other cores; those of a few, and
// seeks, read their records themselves. Both must give the same rows.

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "BuiltTable.h"
#include "MemoFileBuilder.h"
#include "SparseTable.h"
#include "SqlRows.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/ScanPlan.h"

namespace tabulon {
namespace {

using namespace test;

// Records of 266 bytes: many chunks of the scan's, as in any large table.
constexpr int kRecords = 12000;
// A range this short is read by the cursor itself.
constexpr int kPiece = 1000;

bool IsDeleted(int record) {
    return record % 7 == 3;
}

std::string Fixed(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// With a memo for each record, kept beside it in orders.dbt.
std::string WriteOrders(const TempFolder& folder) {
    MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
    TableBuilder table;
    table.field("ID", 'N', 7).field("NAME", 'C', 12).field("AMOUNT", 'N', 9, 2);
    table.field("DAY", 'D', 8).field("PAID", 'L', 1).field("NOTE", 'C', 218);
    table.field("MEMO", 'M', 10);
    for (int i = 0; i < kRecords; ++i) {
        const std::vector<std::string> cells = {
            Fixed("%7.0f", i),
            "N" + std::to_string(i % 97),
            // Every hundredth amount is unreadable.
            i % 100 == 50 ? "  1x2" : Fixed("%9.2f", (i * 37 % 100000) / 100.0),
            std::to_string(2000 + i % 20) + "0" + std::to_string(1 + i % 9) + "1" +
                std::to_string(i % 10),
            std::string(1, "TF?"[i % 3]),
            "note " + std::to_string(i),
            MemoPointer(memo.memo("memo of record " + std::to_string(i)))};
        if (IsDeleted(i)) {
            table.deletedRow(cells);
        } else {
            table.row(cells);
        }
    }
    folder.write("orders.dbt", memo.bytes());
    return folder.write("orders.dbf", table.bytes());
}

// A table of 70 fields, more than colUsed has bits for: field j of record i
// holds "rIcJ".
constexpr int kWideFields = 70;
constexpr int kWideRecords = 3200;

std::string WriteWide(const TempFolder& folder) {
    TableBuilder table;
    for (int j = 0; j < kWideFields; ++j) {
        table.field("F" + std::to_string(j), 'C', 10);
    }
    for (int i = 0; i < kWideRecords; ++i) {
        std::vector<std::string> cells;
        for (int j = 0; j < kWideFields; ++j) {
            cells.push_back("r" + std::to_string(i) + "c" + std::to_string(j));
        }
        table.row(cells);
    }
    return folder.write("wide.dbf", table.bytes());
}

// The threads of this process.
int ThreadCount() {
    int threads = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            threads += entry->d_name[0] != '.';
        }
        closedir(tasks);
    }
    return threads;
}

// The rows of a query, and the most threads the process ran while they came.
class WatchedRows : public SqlRows {
public:
    bool Row(sqlite3_stmt* statement) override {
        most = std::max(most, ThreadCount());
        return SqlRows::Row(statement) && (stopAfter < 0 || int(rows.size()) < stopAfter);
    }
    int most = 0;
    int stopAfter = -1;
};

// The threads of this process once a scan of the table at path has come and
// gone: a thread sanitizer keeps one of its own from the first thread on.
int ThreadsAtRest(const std::string& path) {
    sql::SqlConnection connection;
    EXPECT_TRUE(AddTable(connection, "t", path));
    QueryRows(connection, "SELECT COUNT(*) FROM t");
    return ThreadCount();
}

bool ReadsAhead() {
    return ScanPlan::ForThisMachine().threads > 1;
}

// select over the whole table at once, and over pieces of it short enough to
// be read without the threads, one after the other.
struct BothWays {
    Rows whole;
    Rows pieces;
    int threadsWhileWhole = 0;
};

BothWays RunBothWays(sql::SqlConnection& connection, const std::string& select, int records) {
    BothWays both;
    WatchedRows whole;
    EXPECT_FALSE(connection.Run(select + " ORDER BY _recno", whole)) << select;
    both.whole = whole.rows;
    both.threadsWhileWhole = whole.most;
    const std::string where = select.find(" WHERE ") == std::string::npos ? " WHERE " : " AND ";
    for (int first = 0; first < records; first += kPiece) {
        const Rows piece = QueryRows(
            connection, select + where + "_recno >= " + std::to_string(first) +
                            " AND _recno < " + std::to_string(first + kPiece) + " ORDER BY _recno");
        both.pieces.insert(both.pieces.end(), piece.begin(), piece.end());
    }
    return both;
}

TEST(SqlReadAheadTest, AScanReadAheadGivesTheRowsOfOneReadRecordByRecord) {
    TempFolder folder;
    const std::string path = WriteOrders(folder);
    const int before = ThreadsAtRest(path);
    const struct {
        bool withDeleted;
        const char* select;
    } cases[] = {
        {false, "SELECT _recno, rowid, ID, NAME, AMOUNT, DAY, PAID, NOTE, MEMO FROM orders"},
        {false, "SELECT NOTE, ID FROM orders"},  // fields out of their order
        {false, "SELECT MEMO FROM orders WHERE MEMO LIKE '%7'"},
        {false, "SELECT _recno FROM orders"},    // no field decoded
        {false, "SELECT ID FROM orders WHERE PAID"},
        {true, "SELECT _recno, _deleted, MEMO, ID, AMOUNT FROM orders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        sql::SqlConnection connection;
        ASSERT_TRUE(AddTable(connection, "orders", path, c.withDeleted));
        const BothWays both = RunBothWays(connection, c.select, kRecords);
        EXPECT_EQ(both.whole, both.pieces);
        EXPECT_GT(both.whole.size(), std::size_t(kPiece));
        if (ReadsAhead()) {
            EXPECT_GT(both.threadsWhileWhole, before);
        }
    }
    EXPECT_EQ(ThreadCount(), before);
}

TEST(SqlReadAheadTest, ColumnsFromThe64thOnAreReadAhead) {
    TempFolder folder;
    const std::string path = WriteWide(folder);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "wide", path));
    const BothWays both = RunBothWays(connection, "SELECT F0, F62, F63, F64, F69 FROM wide",
                                      kWideRecords);
    EXPECT_EQ(both.whole, both.pieces);
    ASSERT_EQ(both.whole.size(), std::size_t(kWideRecords));
    EXPECT_EQ(both.whole[3100], (std::vector<std::string>{"r3100c0", "r3100c62", "r3100c63",
                                                          "r3100c64", "r3100c69"}));
    EXPECT_EQ(QueryRows(connection, "SELECT F65 FROM wide WHERE F66 = 'r7c66'"),
              (Rows{{"r7c65"}}));
}

TEST(SqlReadAheadTest, TheRecordsScannedCountDeletedOnesAndASeekReadsOne) {
    TempFolder folder;
    const std::string path = WriteOrders(folder);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "orders", path));
    int kept = 0;
    for (int i = 0; i < kRecords; ++i) {
        kept += !IsDeleted(i);
    }
    EXPECT_EQ(QueryRows(connection, "SELECT COUNT(*) FROM orders"),
              (Rows{{std::to_string(kept)}}));
    EXPECT_EQ(connection.RecordsScanned(), kRecords);
    EXPECT_EQ(QueryRows(connection, "SELECT ID FROM orders WHERE _recno = 11999"),
              (Rows{{"11999"}}));
    EXPECT_EQ(connection.RecordsScanned(), kRecords + 1);
}

// The values that could not be read are those SQLite asked for, read ahead or not.
TEST(SqlReadAheadTest, CountsTheUnreadableValuesAskedFor) {
    TempFolder folder;
    const std::string path = WriteOrders(folder);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "orders", path, true));
    QueryRows(connection, "SELECT COUNT(ID) FROM orders");
    EXPECT_EQ(connection.Unreadable(), 0);
    EXPECT_EQ(QueryRows(connection, "SELECT COUNT(AMOUNT), COUNT(*) FROM orders"),
              (Rows{{std::to_string(kRecords - kRecords / 100), std::to_string(kRecords)}}));
    EXPECT_EQ(connection.Unreadable(), kRecords / 100);
}

// A LIMIT, a sink that stops, and a subquery that scans the table again for
// every row of another each end a scan midway: its threads end with it.
TEST(SqlReadAheadTest, AScanEndedMidwayStopsItsThreads) {
    TempFolder folder;
    const std::string path = WriteOrders(folder);
    TableBuilder keys;
    keys.field("K", 'N', 2);
    for (int k = 0; k < 5; ++k) {
        keys.row({" " + std::to_string(k)});
    }
    const std::string keysPath = folder.write("keys.dbf", keys.bytes());
    const int before = ThreadsAtRest(path);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "orders", path));
    ASSERT_TRUE(AddTable(connection, "keys", keysPath));

    EXPECT_EQ(QueryRows(connection, "SELECT ID FROM orders LIMIT 3"),
              (Rows{{"0"}, {"1"}, {"2"}}));
    EXPECT_EQ(ThreadCount(), before);

    WatchedRows stopped;
    stopped.stopAfter = 10;
    EXPECT_FALSE(connection.Run("SELECT ID FROM orders", stopped));
    EXPECT_EQ(stopped.rows.size(), 10u);
    EXPECT_EQ(ThreadCount(), before);

    Rows counts;
    for (int k = 0; k < 5; ++k) {
        int count = 0;
        for (int i = 0; i < kRecords; ++i) {
            count += !IsDeleted(i) && i % 5 == k;
        }
        counts.push_back({std::to_string(k), std::to_string(count)});
    }
    EXPECT_EQ(QueryRows(connection, "SELECT K, (SELECT COUNT(*) FROM orders WHERE ID % 5 = K) "
                                    "FROM keys ORDER BY K"),
              counts);
    EXPECT_EQ(ThreadCount(), before);
}

// The 45,000,000 records of a 4.5 GB table: the last found by a seek that
// reads it alone, and all of them counted by a scan.
TEST(SqlLargeTableTest, SeeksTheLastRecordAndCountsThemAll) {
    TempFolder folder(FolderForSparseFiles());
    if (!HoldsSparseFiles(folder.path())) {
        GTEST_SKIP() << "the temporary folder's file system holds no sparse files";
    }
    const std::string path = folder.path() + "/large.dbf";
    ASSERT_TRUE(WriteLargeSparseTable(path));
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "large", path));
    EXPECT_EQ(QueryRows(connection, "SELECT _recno, ID, NAME FROM large WHERE _recno = 44999999"),
              (Rows{{"44999999", " 44999999", "record 44999999"}}));
    EXPECT_EQ(connection.RecordsScanned(), 1);
    EXPECT_EQ(QueryRows(connection, "SELECT COUNT(*) FROM large"), (Rows{{"45000000"}}));
    EXPECT_EQ(connection.RecordsScanned(), 1 + kLargeRecords);
}

}  // namespace
}  // namespace tabulon
