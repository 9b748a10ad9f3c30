/*
 * Runs SQL over tables on disk and compares the rows, as text, with those worked out by hand. The
 * fixture writes two small tables once for each test, and the test then adds them to a connection
 * of its own, with or without deleted records. Joins, groups and dates are checked first, then
 * deleted records and conditions on the record number. A last test uses a sparse table too large
 * to scan, so that its queries are quick only if the conditions on the record number limit what is
 * read.
 */
#include <gtest/gtest.h>

#include "SparseTable.h"
#include "SqlRows.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// Customers and their orders, as an application keeps them: one order has no
// customer, one customer no order, and one order is deleted.
class SqlQueryTest : public ::testing::Test {
protected:
    // Order 12 is deleted but still takes up record 2, so orders 10 to 15 are records 0 to 5. The
    // tests on record numbers rely on this order of rows.
    void SetUp() override {
        TableBuilder customers;
        customers.field("ID", 'N', 4).field("NAME", 'C', 10).field("CITY", 'C', 10);
        customers.row({"   1", "Anna", "Bern"});
        customers.row({"   2", "Ben", "Basel"});
        customers.row({"   3", "Cleo", "Bern"});
        customers.row({"   4", "Dan", "Chur"});
        TableBuilder orders;
        orders.field("ID", 'N', 4).field("CUSTOMER", 'N', 4).field("AMOUNT", 'N', 8, 2);
        orders.field("DAY", 'D', 8);
        orders.row({"  10", "   1", "   12.50", "20230105"});
        orders.row({"  11", "   1", "    7.50", "20231212"});
        orders.deletedRow({"  12", "   2", "  100.00", "20230301"});
        orders.row({"  13", "   2", "   20.00", "20240101"});
        orders.row({"  14", "   3", "    5.25", "20230630"});
        orders.row({"  15", "   9", "    1.00", "20230701"});
        m_customers = m_folder.write("customers.dbf", customers.bytes());
        m_orders = m_folder.write("orders.dbf", orders.bytes());
    }

    // Gives false as soon as one table cannot be added. The choice about deleted records holds for
    // both tables, and is made when they are added, not by the query.
    bool Connect(sql::SqlConnection& connection, bool withDeleted = false) {
        return AddTable(connection, "customers", m_customers, withDeleted) &&
               AddTable(connection, "orders", m_orders, withDeleted);
    }

    TempFolder m_folder;
    std::string m_customers, m_orders;
};

TEST_F(SqlQueryTest, JoinsAndGroupsAcrossTables) {
    sql::SqlConnection connection;
    ASSERT_TRUE(Connect(connection));
    // Anna has 12.50 + 7.50 = 20.0. Ben has 20.0 and not 120.0, because his order of 100.00 is
    // deleted. Dan's joined row holds only NULLs for the order, so COUNT(o.ID) gives 0 and SUM
    // gives NULL.
    EXPECT_EQ(QueryRows(connection,
                        "SELECT c.NAME, COUNT(o.ID), SUM(o.AMOUNT) FROM customers c "
                        "LEFT JOIN orders o ON o.CUSTOMER = c.ID GROUP BY c.ID ORDER BY c.ID"),
              (Rows{{"Anna", "2", "20.0"}, {"Ben", "1", "20.0"}, {"Cleo", "1", "5.25"},
                    {"Dan", "0", "NULL"}}));
    // Dates come as text in the form 2023-01-05, so BETWEEN compares them correctly as strings.
    // Bern has (12.50 + 7.50 + 5.25) / 3 = 8.4167, rounded to 8.417. Basel drops out because Ben's
    // one kept order is of 2024, and order 15 has no customer to join.
    EXPECT_EQ(QueryRows(connection,
                        "SELECT c.CITY, COUNT(*), ROUND(AVG(o.AMOUNT), 3) FROM orders o "
                        "JOIN customers c ON c.ID = o.CUSTOMER "
                        "WHERE o.DAY BETWEEN '2023-01-01' AND '2023-12-31' "
                        "GROUP BY c.CITY ORDER BY c.CITY"),
              (Rows{{"Bern", "3", "8.417"}}));
    EXPECT_EQ(QueryRows(connection,
                        "SELECT o.ID FROM orders o WHERE NOT EXISTS "
                        "(SELECT 1 FROM customers c WHERE c.ID = o.CUSTOMER)"),
              (Rows{{"15"}}));
    // With ORDER BY in its window, SUM is a running total: 12.5 on the first day, then 12.5 + 7.5
    // = 20.0.
    EXPECT_EQ(QueryRows(connection,
                        "SELECT ID, SUM(AMOUNT) OVER (PARTITION BY CUSTOMER ORDER BY DAY) "
                        "FROM orders WHERE CUSTOMER = 1 ORDER BY ID"),
              (Rows{{"10", "12.5"}, {"11", "20.0"}}));
    // strftime can read the dates as they come. Orders 10, 11, 14 and 15 make the 4 of 2023; the
    // deleted order 12 would make it 5.
    EXPECT_EQ(QueryRows(connection, "SELECT strftime('%Y', DAY), COUNT(*) FROM orders "
                                    "GROUP BY 1 ORDER BY 1"),
              (Rows{{"2023", "4"}, {"2024", "1"}}));
}

TEST_F(SqlQueryTest, LeavesDeletedRecordsOutUnlessAsked) {
    sql::SqlConnection without;
    ASSERT_TRUE(Connect(without));
    // Leaving out record 2 does not renumber those after it: order 13 is still record 3.
    EXPECT_EQ(QueryRows(without, "SELECT _recno, ID FROM orders WHERE CUSTOMER = 2"),
              (Rows{{"3", "13"}}));
    SqlRows noSuchColumn;
    // Run returns the error, if there is one, so true means that the query failed: without deleted
    // records the table has no _deleted column.
    EXPECT_TRUE(without.Run("SELECT _deleted FROM orders", noSuchColumn));

    sql::SqlConnection with;
    ASSERT_TRUE(Connect(with, true));
    EXPECT_EQ(QueryRows(with, "SELECT _recno, ID, _deleted FROM orders WHERE CUSTOMER = 2"),
              (Rows{{"2", "12", "1"}, {"3", "13", "0"}}));
    // Hidden columns stay out of SELECT *.
    EXPECT_EQ(QueryRows(with, "SELECT * FROM customers WHERE ID = 4"),
              (Rows{{"4", "Dan", "Chur"}}));
}

// The record number, counting from 0 in file order, is the rowid; a condition
// on it reads only the records it can hold, whatever form its bound takes.
TEST_F(SqlQueryTest, FindsRecordsByTheirNumber) {
    sql::SqlConnection connection;
    ASSERT_TRUE(Connect(connection));
    // A fraction must round towards the records that match: both > 3.5 and >= 3.5 start at record
    // 4, and <= 0.5 still holds record 0. The text '3' is compared as a number. No 64-bit integer
    // lies above 9223372036854775807, so a strict lower bound there must give no rows rather than
    // overflow to a low start.
    const struct {
        const char* where;
        Rows ids;
    } cases[] = {
        {"_recno = 1", {{"11"}}},
        {"rowid = 4", {{"14"}}},
        {"_recno = 2", {}},  // deleted
        {"_recno = 1.5", {}},
        {"_recno = -1", {}},
        {"_recno = 99", {}},
        {"_recno = NULL", {}},
        {"_recno = '3'", {{"13"}}},
        {"_recno BETWEEN 1 AND 3", {{"11"}, {"13"}}},
        {"_recno > 3", {{"14"}, {"15"}}},
        {"_recno >= 3.5", {{"14"}, {"15"}}},
        {"_recno > 3.5", {{"14"}, {"15"}}},
        {"_recno < 1", {{"10"}}},
        {"_recno <= 0.5", {{"10"}}},
        {"_recno < 0", {}},
        {"_recno > 2 AND _recno < 5", {{"13"}, {"14"}}},
        {"_recno > 4 AND _recno < 2", {}},
        {"_recno IN (0, 4)", {{"10"}, {"14"}}},
        {"_recno > 9223372036854775807", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(QueryRows(connection, std::string("SELECT ID FROM orders WHERE ") + c.where +
                                            " ORDER BY _recno"),
                  c.ids);
    }
}

// A table of 4,294,967,295 records: its last records are found at once, by
// seeking, where a scan would read four gigabytes.
TEST(SqlSeekTest, SeeksToTheLastRecordsOfAHugeTable) {
    TempFolder folder;
    const std::string path = WriteSparseTableOfMostRecords(folder);
    ASSERT_FALSE(path.empty());
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "huge", path));
    // Records count from 0, so the last of 4,294,967,295 is 4294967294, a number that would not
    // fit in a signed 32-bit integer.
    EXPECT_EQ(QueryRows(connection, "SELECT _recno, quote(X) FROM huge WHERE _recno = 4294967294"),
              (Rows{{"4294967294", "''"}}));
    // Records 4294967291 to 4294967294 are left, which makes 4.
    EXPECT_EQ(QueryRows(connection, "SELECT COUNT(*) FROM huge WHERE _recno > 4294967290"),
              (Rows{{"4"}}));
    // Of the two upper bounds the lower one counts: records 10 to 19 match. A read that went on to
    // 4294967200 would pass over nearly the whole table.
    EXPECT_EQ(QueryRows(connection,
                        "SELECT MAX(_recno) FROM huge WHERE _recno BETWEEN 10 AND 4294967200"
                        " AND _recno < 20"),
              (Rows{{"19"}}));
}

}  // namespace
}  // namespace tabulon
