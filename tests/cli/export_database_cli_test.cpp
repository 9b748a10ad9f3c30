/*
 * Tests exports into databases: an sqlite file or a script for pgsql, from a table or a whole
 * folder of tables. Wrong combinations of arguments must end with status 2 before a file appears.
 * Good runs must report on standard error what each table gave, and the script is compared byte
 * for byte. The source table has to come through unchanged, even when it is named as the output.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "FolderEntries.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// The third record has an empty NAME and an AGE that is no number. The two are treated
// differently: the empty text stays an empty string, while "x" counts as unreadable and becomes
// NULL.
std::string People() {
    return TableBuilder()
        .field("NAME", 'C', 6)
        .field("AGE", 'N', 3)
        .row({"Ann", " 42"})
        .deletedRow({"Bob", "  7"})
        .row({"", "x"})
        .bytes();
}

// Nothing is written, nor an earlier OUT looked at.
TEST(ExportDatabaseCliTest, UsageErrorsComeBeforeAnyExport) {
    TempFolder folder;
    const std::string table = folder.write("t.dbf", People());
    const std::string out = folder.path() + "/out";
    const struct {
        std::vector<std::string> arguments;
        const char* why;
    } cases[] = {
        {{"export", "sqlite", out}, "export sqlite takes TABLE|FOLDER... OUT.db"},
        {{"export", "pgsql", table}, "export pgsql takes TABLE|FOLDER... OUT.sql"},
        {{"export", "sqlite", table, out, "--connect", "dbname=x"},
         "--schema, --replace-tables and --connect are export pgsql's"},
        {{"export", "sqlite", table, out, "--schema", "s"},
         "--schema, --replace-tables and --connect are export pgsql's"},
        {{"export", "csv", table, out, "--with-deleted"}, "are for exports into databases"},
        {{"export", "csv", table, folder.path(), out}, "export takes FORMAT TABLE OUT"},
        {{"records", table, "--replace-tables"}, "are export pgsql's"},
        {{"export", "dbase", table, out},
         "unknown export format dbase (html, csv or xlsx), or sqlite or pgsql"},
    };
    // One folder serves all the cases, so a file created by any of them would also fail the checks
    // of those after it.
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 2) << c.why;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"t.dbf"})) << c.why;
    }
}

TEST(ExportDatabaseCliTest, SaysWhatEachTableGaveAndWritesNothingOntoATable) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", People());
    for (const char* format : {"sqlite", "pgsql"}) {
        SCOPED_TRACE(format);
        const std::string out = folder.path() + "/out." + format;
        const CliResult written = RunCli({"export", format, folder.path(), out, "--with-deleted"});
        EXPECT_EQ(written.status, 0);
        EXPECT_EQ(written.out, "");
        // All 3 records count because --with-deleted brings in Bob. The unreadable value is
        // reported but does not make the export fail.
        EXPECT_EQ(written.err,
                  "people: 3 records, 1 unreadable values (NULL), 0 NUL bytes removed\n");
        // Names the table as its own output, which must be refused with status 1.
        const CliResult onto = RunCli({"export", format, table, table});
        EXPECT_EQ(onto.status, 1);
        EXPECT_NE(onto.err.find("which tabulon never writes"), std::string::npos) << onto.err;
        // Clears the output so that the next format starts with the table alone and the folder
        // check after the loop holds.
        std::remove(out.c_str());
    }
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"people.dbf"}));
    EXPECT_EQ(ReadFileBytes(table), People());
}

TEST(ExportDatabaseCliTest, AScriptStopsAtTheFirstFailureAndCopiesEachTable) {
    TempFolder folder;
    folder.write("people.dbf", People());
    const std::string out = folder.path() + "/out.sql";
    ASSERT_EQ(RunCli({"export", "pgsql", folder.path(), out, "--schema", "Old"}).status, 0);
    // Without --with-deleted Bob is left out, yet _recno keeps the numbers from the table, 0 and
    // 2. The schema Old and the column names come out in lower case. In the last row the empty
    // name is nothing before the tab, and \N is how COPY writes NULL. The table is created and
    // filled inside one transaction, so a script stopped by an error commits nothing.
    EXPECT_EQ(ReadFileBytes(out),
              "SET client_encoding = 'UTF8';\n"
              "\\set ON_ERROR_STOP on\n"
              "\n"
              "BEGIN;\n"
              "CREATE TABLE old.people (name text, age integer, _recno bigint NOT NULL);\n"
              "COPY old.people (name, age, _recno) FROM STDIN;\n"
              "Ann\t42\t0\n"
              "\t\\N\t2\n"
              "\\.\n"
              "COMMIT;\n");
}

}  // namespace
}  // namespace tabulon
