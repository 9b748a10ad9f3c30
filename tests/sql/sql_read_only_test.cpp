/*
 * Checks that SQL can read the tables but change nothing, and that an error says where it lies.
 * Statements that would write, attach or load something are run one by one, and the files are
 * looked at afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "BuiltTable.h"
#include "SqlRows.h"
#include "TableBuilder.h"

namespace tabulon {
namespace {

using namespace test;

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// No statement reaches a file: none is attached, written or loaded, and the
// tables themselves take no change.
TEST(SqlReadOnlyTest, RefusesEveryStatementThatReachesAFile) {
    BuiltTable table(TableBuilder().field("A", 'C', 1).row({"x"}).bytes());
    ASSERT_TRUE(table);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "t", table.Path()));
    const std::string other = table.Folder().path() + "/other.db";
    const std::string statements[] = {
        "ATTACH '" + other + "' AS other",
        "VACUUM INTO '" + other + "'",
        "DETACH main",
        "SELECT load_extension('libm')",
        "UPDATE t SET A = 'y'",
        "DELETE FROM t",
        "INSERT INTO t(A) VALUES ('z')",
        "DROP TABLE t",
        "CREATE VIRTUAL TABLE u USING tabulon(0)",
    };
    for (const std::string& statement : statements) {
        SqlRows rows;
        // Run returns the error, so true means that the statement was refused.
        EXPECT_TRUE(connection.Run(statement, rows)) << statement;
    }
    // ATTACH or VACUUM INTO would have created this file, had either gone through.
    EXPECT_FALSE(Exists(other));
    EXPECT_EQ(ReadFileBytes(table.Path()), TableBuilder().field("A", 'C', 1).row({"x"}).bytes());
    EXPECT_EQ(QueryRows(connection, "SELECT A FROM t"), (Rows{{"x"}}));
}

TEST(SqlReadOnlyTest, SaysWhereAStatementWentWrong) {
    sql::SqlConnection connection;
    SqlRows rows;
    const auto error = connection.Run("SELECT 1; SELECT FROM t", rows);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "near \"FROM\": syntax error");
    // The offset counts from the start of the whole text, not of the failing statement: the second
    // SELECT begins at 10, and its FROM at 17.
    EXPECT_EQ(error->offset, 17);
}

}  // namespace
}  // namespace tabulon
