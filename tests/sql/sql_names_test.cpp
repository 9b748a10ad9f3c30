/*
 * Checks how fields and table files get the names SQL knows them by, given that SQL does not tell
 * names apart by case. Fields that clash are renamed with a suffix, and a hidden column makes way
 * for a field. One test follows both rules through a real table, from its schema to a query.
 * Tables that clash keep their names and are reported instead, so that the user can name one by
 * hand.
 */
#include <gtest/gtest.h>

#include "BuiltTable.h"
#include "SqlRows.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "sql/ColumnNames.h"
#include "sql/TableNames.h"

namespace tabulon {
namespace {

using namespace test;
using Names = std::vector<std::string>;

// Names are compared without regard to case but keep their own spelling: NAME after name becomes
// NAME_2. In the last case a_2 already holds A_2 in small letters, so the second A goes on to A_3.
TEST(SqlColumnNamesTest, NamesRepeatedFieldsWithTheFirstFreeSuffix) {
    const struct {
        Names fields;
        Names names;
    } cases[] = {
        {{"A", "B"}, {"A", "B"}},
        {{"Point_ID", "Point_ID", "Point_ID"}, {"Point_ID", "Point_ID_2", "Point_ID_3"}},
        {{"name", "NAME", "Name"}, {"name", "NAME_2", "Name_3"}},
        // A suffix another field holds is not free, whether before or after.
        {{"A", "A", "A_2"}, {"A", "A_3", "A_2"}},
        {{"a_2", "A", "A"}, {"a_2", "A", "A_3"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sql::DistinctNames(c.fields), c.names);
    }
}

// Underscores are put in front until no field has the name in any case: with _recno and __recno
// both taken, the result is ___recno.
TEST(SqlColumnNamesTest, HiddenColumnsGiveWayToFieldsOfTheirName) {
    EXPECT_EQ(sql::HiddenName("_recno", {"ID"}), "_recno");
    EXPECT_EQ(sql::HiddenName("_recno", {"_RECNO"}), "__recno");
    EXPECT_EQ(sql::HiddenName("_recno", {"__recno", "_recno"}), "___recno");
}

TEST(SqlColumnNamesTest, TheTableShowsTheNamesSqlUses) {
    TableBuilder builder;
    builder.field("_RECNO", 'N', 3).field("CODE", 'C', 2).field("code", 'C', 2);
    builder.row({"  7", "ab", "cd"});
    BuiltTable table(builder.bytes());
    ASSERT_TRUE(table);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "t", table.Path(), true));
    EXPECT_EQ(connection.Schemas(),
              (Names{"CREATE TABLE \"t\"(\"_RECNO\" INTEGER, \"CODE\" TEXT, \"code_2\" TEXT, "
                     "\"__recno\" INTEGER HIDDEN, \"_deleted\" INTEGER HIDDEN)"}));
    // Here _recno finds the field _RECNO and its 7, while the record number, 0 for the first
    // record, answers to __recno.
    EXPECT_EQ(QueryRows(connection, "SELECT _recno, __recno, code, code_2 FROM t"),
              (Rows{{"7", "0", "ab", "cd"}}));
}

TEST(SqlTableNamesTest, NamesTablesAfterTheirFilesAndSaysWhichCollide) {
    TempFolder folder;
    const std::string table = TableBuilder().field("A", 'C', 1).bytes();
    // The extensions differ in case and all count as tables. The names orders.dbf and ORDERS.DBF
    // make two files only where the file system tells case apart.
    const std::string orders = folder.write("orders.dbf", table);
    const std::string ORDERS = folder.write("ORDERS.DBF", table);
    const std::string items = folder.write("Items.Dbf", table);
    folder.write("notes.txt", "");
    TempFolder other;
    const std::string single = other.write("single.table.dbf", table);

    const sql::TableNaming naming = sql::NameTables({}, {folder.path(), single});
    std::vector<std::pair<std::string, std::string>> named;
    for (const sql::NamedTable& t : naming.tables) {
        named.emplace_back(t.name, t.path);
    }
    // The order is not that of writing, since orders was written first. Only the last extension is
    // cut, so single.table keeps its dot.
    EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{
                         {"Items", items}, {"ORDERS", ORDERS}, {"orders", orders},
                         {"single.table", single}}));
    EXPECT_EQ(naming.collisions,
              (Names{"tables " + ORDERS + " and " + orders + " are both named \"ORDERS\" in SQL; name one with --table NAME=PATH"}));

    // A table named as given is not named again by its folder.
    const sql::TableNaming renamed = sql::NameTables({{"old_orders", ORDERS}}, {folder.path()});
    named.clear();
    for (const sql::NamedTable& t : renamed.tables) {
        named.emplace_back(t.name, t.path);
    }
    // The table named by hand comes first. With ORDERS.DBF taken out of the folder's share, orders
    // has no namesake left and nothing collides.
    EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{
                         {"old_orders", ORDERS}, {"Items", items}, {"orders", orders}}));
    EXPECT_EQ(renamed.collisions, Names{});
}

}  // namespace
}  // namespace tabulon
