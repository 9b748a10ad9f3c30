/*
 * Feeds query results into a ResultSpool through SqlConnection::Run and reads them back by row
 * number. Rows can be fetched while the query is still writing, so one test reads on the main
 * thread as another thread fills the spool. Otherwise the order is Run, Finish, then the counts
 * and rows. Read is the shared way in: it asks for a range and reports a failure if the spool
 * refuses it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sql/ResultSpool.h"
#include "sql/SqlConnection.h"

namespace tabulon {
namespace {

using sql::ResultSpool;
using sql::SpooledValue;
using Type = SpooledValue::Type;

std::vector<std::vector<SpooledValue>> Read(const ResultSpool& spool, std::int64_t first,
                                            std::size_t count) {
    std::vector<std::vector<SpooledValue>> rows(count);
    // The size of the vector tells ReadRows how many rows are wanted, so it is set beforehand.
    EXPECT_TRUE(spool.ReadRows(first, rows)) << first << " +" << count;
    return rows;
}

TEST(ResultSpoolTest, EveryTypeComesBackAsSqliteGaveIt) {
    sql::SqlConnection connection;
    ResultSpool spool;
    ASSERT_TRUE(spool.IsOpen());
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    const std::string blob("\0\xFF\x01", 3);
    const auto error = connection.Run(
        "SELECT 9223372036854775807 AS big, -2.5e-300 AS tiny, 'Zürich' AS city, "
        "x'00FF01' AS raw, NULL AS none, '' AS blank, x'' AS empty",
        spool);
    ASSERT_FALSE(error) << error->message;
    ASSERT_TRUE(spool.Finish());
    ASSERT_TRUE(spool.HasColumns());
    std::vector<std::string> names;
    for (const auto& column : spool.ResultColumns()) {
        names.push_back(column.name);
        // SQLite reports a declared type for a column taken straight from a table, and none for an
        // expression such as these.
        EXPECT_FALSE(column.declaredType) << column.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"big", "tiny", "city", "raw", "none", "blank",
                                               "empty"}));
    ASSERT_EQ(spool.RowCount(), 1);
    const auto row = Read(spool, 0, 1)[0];
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0].type, Type::Integer);
    EXPECT_EQ(row[0].integer, INT64_MAX);
    EXPECT_EQ(row[1].type, Type::Real);
    EXPECT_EQ(row[1].real, -2.5e-300);
    EXPECT_EQ(row[2].type, Type::Text);
    EXPECT_EQ(row[2].bytes, "Zürich");
    EXPECT_EQ(row[3].type, Type::Blob);
    EXPECT_EQ(row[3].bytes, blob);
    EXPECT_EQ(row[4].type, Type::Null);
    // Null, an empty text and an empty blob all carry no bytes, so the type alone keeps them
    // apart.
    EXPECT_EQ(row[5].type, Type::Text);
    EXPECT_EQ(row[5].bytes, "");
    EXPECT_EQ(row[6].type, Type::Blob);
    EXPECT_EQ(row[6].bytes, "");
}

TEST(ResultSpoolTest, KeepsTheFirstResultAndCountsTheRowsOfLaterOnes) {
    sql::SqlConnection connection;
    ResultSpool spool;
    // CREATE and INSERT give no columns and so do not take the place of the first result. The
    // second SELECT yields 1, 2 and 3, which are counted as later rows but not kept.
    ASSERT_FALSE(connection.Run("CREATE TEMP TABLE t(a INTEGER, b TEXT); "
                                "INSERT INTO t VALUES (1, 'x'), (2, 'y'); "
                                "SELECT b, a FROM t ORDER BY a; SELECT 1 UNION SELECT 2 UNION SELECT 3",
                                spool));
    ASSERT_TRUE(spool.Finish());
    ASSERT_EQ(spool.ResultColumns().size(), 2u);
    EXPECT_EQ(spool.ResultColumns()[0].name, "b");
    EXPECT_EQ(spool.ResultColumns()[0].declaredType, "TEXT");
    EXPECT_EQ(spool.ResultColumns()[1].declaredType, "INTEGER");
    EXPECT_EQ(spool.RowCount(), 2);
    EXPECT_EQ(spool.LaterRows(), 3);
    const auto rows = Read(spool, 0, 2);
    EXPECT_EQ(rows[1][0].bytes, "y");
    EXPECT_EQ(rows[1][1].integer, 2);
}

// Rows in every block of the file, read from anywhere, in ranges that cross
// blocks; long texts make rows of many sizes.
TEST(ResultSpoolTest, ReachesEveryRowOfALargeResultByNumber) {
    sql::SqlConnection connection;
    ResultSpool spool;
    constexpr std::int64_t kRows = 300000;
    // Each value follows from the row number i, so any row can be checked alone. The text is i %
    // 300 letters long: 299 for row 299, none for row 300. Every seventh row ends in a null.
    ASSERT_FALSE(connection.Run(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kRows - 1) +
            ") SELECT i, i * 0.5, substr(replace(hex(zeroblob(300)), '00', 'x'), 1, i % 300), CASE WHEN i % 7 = 0 THEN NULL "
            "ELSE i END FROM n",
        spool));
    ASSERT_TRUE(spool.Finish());
    ASSERT_EQ(spool.RowCount(), kRows);
    // The ranges start at the first row, on both sides of a multiple of 256, and far inside; the
    // last one, 299960 to 299999, ends exactly with the result.
    for (const std::int64_t first : {std::int64_t(0), std::int64_t(255), std::int64_t(256),
                                     std::int64_t(1000), kRows / 2 + 17, kRows - 40}) {
        const auto rows = Read(spool, first, 40);
        for (std::int64_t i = 0; i < 40; ++i) {
            const std::int64_t n = first + i;
            const auto& row = rows[std::size_t(i)];
            ASSERT_EQ(row[0].integer, n);
            ASSERT_EQ(row[1].real, double(n) * 0.5);
            ASSERT_EQ(row[2].bytes, std::string(std::size_t(n % 300), 'x'));
            ASSERT_EQ(row[3].type, n % 7 == 0 ? Type::Null : Type::Integer) << n;
        }
    }
    std::vector<std::vector<SpooledValue>> past(2);
    // A range must lie wholly within the rows: this one starts at the last row but asks for two.
    EXPECT_FALSE(spool.ReadRows(kRows - 1, past));
    EXPECT_FALSE(spool.ReadRows(-1, past));
}

TEST(ResultSpoolTest, RowsWrittenSoFarAreReadWhileTheQueryRuns) {
    sql::SqlConnection connection;
    ResultSpool spool;
    // Large enough that the query is still running when the loop below gets to read.
    constexpr std::int64_t kRows = 2000000;
    std::atomic<bool> done{false};
    std::thread query([&] {
        EXPECT_FALSE(connection.Run(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(kRows - 1) + ") SELECT i, 'row ' || i FROM n",
            spool));
        spool.Finish();
        done = true;
    });
    std::int64_t readWhileRunning = 0;
    while (!done) {
        // A row may be counted only once it can be read. Fetching the newest counted row, count -
        // 1, tests this where a count raised too early would show.
        const std::int64_t count = spool.RowCount();
        if (count == 0 || done) {
            continue;
        }
        const auto last = Read(spool, count - 1, 1)[0];
        ASSERT_EQ(last[0].integer, count - 1);
        ASSERT_EQ(last[1].bytes, "row " + std::to_string(count - 1));
        ++readWhileRunning;
    }
    query.join();
    EXPECT_EQ(spool.RowCount(), kRows);
    // Shows that reads did overlap the query; without it, a loop that never read a row would pass.
    EXPECT_GT(readWhileRunning, 0);
}

}  // namespace
}  // namespace tabulon
