/*
 * These tests run the sql command on small tables and compare its output byte for byte in table,
 * JSON Lines and CSV form. The fixture writes two tables to a temporary folder, and a test names
 * either the folder, to query both, or the path of one table. Their values are chosen for the edge
 * cases of printing: a comma in a text, a blank date, a deleted record, and logical values that
 * are empty or unreadable. Other tests cover refused statements, usage errors, code pages and
 * colliding table names.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// A folder of two tables, one of them named in capitals.
class SqlCliTest : public ::testing::Test {
protected:
    // "Chur, GR" forces quoting in CSV, the blank date becomes NULL, and the deleted row is seen
    // only with --with-deleted. In FLAG, "?" is a valid way to say no value, while "x" is not a
    // logical value at all.
    void SetUp() override {
        TableBuilder cities;
        cities.field("CITY", 'C', 8).field("PEOPLE", 'N', 8).field("FOUNDED", 'D', 8);
        cities.row({"Bern", "  134000", "11910101"});
        cities.row({"Chur, GR", "   37000", ""});
        cities.deletedRow({"Old", "       1", ""});
        m_cities = m_folder.write("cities.dbf", cities.bytes());
        TableBuilder visits;
        visits.field("CITY", 'C', 8).field("DAYS", 'N', 3).field("FLAG", 'L', 1);
        visits.row({"Bern", "  2", "T"});
        visits.row({"Bern", "  3", "?"});
        visits.row({"Chur, GR", "  1", "x"});
        m_folder.write("VISITS.DBF", visits.bytes());
    }

    TempFolder m_folder;
    // Only this path is kept; the other table is reached through the folder.
    std::string m_cities;
};

TEST_F(SqlCliTest, PrintsTheRowsOfAQueryOverAFolder) {
    // Bern has visits of 2 and 3 days, so the sum is 5. The lower-case visits finds VISITS.DBF
    // because SQL names ignore case.
    const std::string query =
        "SELECT c.CITY, SUM(v.DAYS) AS days, c.FOUNDED FROM cities c JOIN visits v USING (CITY) "
        "GROUP BY c.CITY ORDER BY c.CITY";
    const CliResult table = RunCli({"sql", query, m_folder.path()});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out,
              "CITY      days  FOUNDED\n"
              "--------  ----  ----------\n"
              "Bern         5  1191-01-01\n"
              "Chur, GR     1  NULL\n");
    const CliResult jsonl = RunCli({"sql", query, m_folder.path(), "--format", "jsonl"});
    EXPECT_EQ(jsonl.status, 0) << jsonl.err;
    // The sum has a null type because SQLite knows a declared type only for a plain column, not
    // for an expression.
    EXPECT_EQ(jsonl.out,
              "{\"columns\":[{\"name\":\"CITY\",\"type\":\"TEXT\"},{\"name\":\"days\",\"type\":null},"
              "{\"name\":\"FOUNDED\",\"type\":\"TEXT\"}]}\n"
              "{\"values\":[\"Bern\",5,\"1191-01-01\"]}\n"
              "{\"values\":[\"Chur, GR\",1,null]}\n");
    const CliResult csv = RunCli({"sql", query, m_folder.path(), "--format", "csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // NULL is an empty field here. The byte order mark is a literal of its own because the C of
    // CITY is a hex digit and would be read as part of the \xBF escape.
    EXPECT_EQ(csv.out, "\xEF\xBB\xBF" "CITY,days,FOUNDED\r\nBern,5,1191-01-01\r\n\"Chur, GR\",1,\r\n");
}

TEST_F(SqlCliTest, PrintsEachStatementThatGivesRows) {
    // The first two statements give no rows and print nothing. Each SELECT prints its own header,
    // but the byte order mark comes once, at the start of the whole output.
    const CliResult result = RunCli({"sql", "CREATE TEMP TABLE n(x); INSERT INTO n VALUES (1.5); "
                                            "SELECT x FROM n; SELECT x * 2 AS y FROM n",
                                     m_cities, "--format", "csv"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "\xEF\xBB\xBF" "x\r\n1.5\r\ny\r\n3\r\n");
}

TEST_F(SqlCliTest, KeepsDeletedRecordsWhenAsked) {
    // The underscore columns are hidden ones and have to be named to appear. Record numbers start
    // at 0 and count deleted records, so Old is 2.
    const std::string query = "SELECT _recno, CITY, _deleted FROM cities";
    const CliResult kept = RunCli({"sql", query, m_cities, "--with-deleted", "--format", "csv"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "\xEF\xBB\xBF" "_recno,CITY,_deleted\r\n0,Bern,0\r\n1,\"Chur, GR\",0\r\n2,Old,1\r\n");
    // Without the option the deleted record is left out, so the count is 2 of the 3 records.
    const CliResult left =
        RunCli({"sql", "SELECT COUNT(*) FROM cities", m_cities, "--format", "jsonl"});
    EXPECT_EQ(left.out, "{\"columns\":[{\"name\":\"COUNT(*)\",\"type\":null}]}\n{\"values\":[2]}\n");
}

TEST_F(SqlCliTest, ShowsEachTableAsSqlSeesIt) {
    const CliResult result = RunCli({"sql", "--schema", m_folder.path(), "--with-deleted"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Numbers without decimals and logicals are INTEGER, dates are TEXT. VISITS comes first, as
    // capitals precede small letters in byte order.
    EXPECT_EQ(result.out,
              "CREATE TABLE \"VISITS\"(\"CITY\" TEXT, \"DAYS\" INTEGER, \"FLAG\" INTEGER, "
              "\"_recno\" INTEGER HIDDEN, \"_deleted\" INTEGER HIDDEN);\n"
              "CREATE TABLE \"cities\"(\"CITY\" TEXT, \"PEOPLE\" INTEGER, \"FOUNDED\" TEXT, "
              "\"_recno\" INTEGER HIDDEN, \"_deleted\" INTEGER HIDDEN);\n");
}

TEST_F(SqlCliTest, SaysHowManyValuesCouldNotBeRead) {
    const CliResult result =
        RunCli({"sql", "SELECT FLAG FROM visits", m_folder.path(), "--format", "jsonl"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "{\"columns\":[{\"name\":\"FLAG\",\"type\":\"INTEGER\"}]}\n"
              "{\"values\":[1]}\n{\"values\":[null]}\n{\"values\":[null]}\n");
    // Two rows print null but only one is counted: "?" is read as no value, and "x" is the one
    // that could not be read. The run still ends with status 0.
    EXPECT_EQ(result.err, "tabulon-cli: sql: 1 values could not be read and are given as NULL\n");
}

TEST_F(SqlCliTest, FailsOnWhatSqlRefuses) {
    // Status 1 is for a query that SQL refuses, 2 for a wrong command line. The position in the
    // second case counts characters, not bytes: the accented letter takes two bytes, so the second
    // FROM starts at character 15 but at byte 16.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"sql", "SELECT CITY FROM cities WHERE", m_cities}, 1,
         "tabulon-cli: sql: incomplete input\n"},
        {{"sql", "SELECT \xC3\xA9 FROM FROM cities", m_cities}, 1,
         "tabulon-cli: sql: near \"FROM\": syntax error (at character 15)\n"},
        {{"sql", "SELECT * FROM nosuch", m_cities}, 1, "tabulon-cli: sql: no such table: nosuch\n"},
        {{"sql", "ATTACH 'other.db' AS other", m_cities}, 1, "tabulon-cli: sql: not authorized\n"},
        {{"sql", m_cities}, 2, "tabulon-cli: sql takes QUERY PATH... (or --schema PATH...)\n"},
        {{"sql", "SELECT 1", m_cities, "--format", "xml"}, 2,
         "tabulon-cli: --format takes table, csv or jsonl\n"},
        {{"records", m_cities, "--format", "table"}, 2,
         "tabulon-cli: records --format takes jsonl or csv\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        // A usage error is followed by the usage.
        EXPECT_EQ(c.status == 2 ? result.err.substr(0, c.err.size()) : result.err, c.err);
    }
}

TEST_F(SqlCliTest, ReadsTextsInTheCodePageAsked) {
    TableBuilder table;
    table.field("CITY", 'C', 6);
    table.row({"\xCC\xEE\xF1\xEA\xE2\xE0"});  // Moscow in Windows-1251; the table names no page
    const std::string path = m_folder.write("moscow.dbf", table.bytes());
    // The literal is UTF-8, so the comparison holds only if the table's bytes were decoded to the
    // same text.
    const std::string query = "SELECT CITY, CITY = '\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0' AS same FROM moscow";
    // With no page named or asked for, each byte is read as a Western letter: 0xCC becomes U+00CC,
    // which is C3 8C in UTF-8. The text differs from the literal, so same is 0.
    EXPECT_EQ(RunCli({"sql", query, path, "--format", "csv"}).out,
              "\xEF\xBB\xBF" "CITY,same\r\n"
              "\xC3\x8C\xC3\xAE\xC3\xB1\xC3\xAA\xC3\xA2\xC3\xA0,0\r\n");
    EXPECT_EQ(RunCli({"sql", query, path, "--format", "csv", "--encoding", "Windows-1251"}).out,
              "\xEF\xBB\xBF" "CITY,same\r\n"
              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0,1\r\n");
}

TEST_F(SqlCliTest, RefusesTablesWhoseNamesCollide) {
    TableBuilder table;
    table.field("A", 'C', 1);
    // Differs from cities.dbf only in case, which makes two files but one name in SQL.
    const std::string other = m_folder.write("Cities.DBF", table.bytes());
    // The query uses no table, yet the collision is still an error: names are settled before the
    // query matters.
    const CliResult result = RunCli({"sql", "SELECT 1", m_folder.path()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tabulon-cli: sql: tables " + other + " and " + m_cities +
                              " are both named \"Cities\" in SQL; name one with --table NAME=PATH\n");
    // Naming the file with --table gives it another name, although the folder that also holds it
    // is still passed. It has no rows, so the count is 0.
    const CliResult renamed = RunCli({"sql", "SELECT COUNT(*) FROM other", m_folder.path(),
                                      "--table", "other=" + other, "--format", "csv"});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(renamed.out, "\xEF\xBB\xBF" "COUNT(*)\r\n0\r\n");
}

}  // namespace
}  // namespace tabulon
