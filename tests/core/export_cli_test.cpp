/*
 * Runs the export command through RunCli and checks its exit status, its two output streams and
 * the files it leaves. A successful run must write what the matching writer writes when called
 * directly, and print nothing. A failed run must leave an earlier output file as it was, and in
 * both cases the folder may hold no leftover file. Status 1 stands for a failed export and 2 for a
 * wrong command line.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "ExportWriters.h"
#include "FolderEntries.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// One of the two records is marked deleted, because an export is expected to keep such records:
// Bob appears in the CSV below. The ages carry leading blanks, which the CSV drops.
std::string People() {
    return TableBuilder()
        .field("NAME", 'C', 6)
        .field("AGE", 'N', 3)
        .row({"Ann", " 42"})
        .deletedRow({"Bob", "  7"})
        .bytes();
}

TEST(ExportCliTest, WritesOutAsTheWriterDoesAndPrintsNothing) {
    const struct {
        const char* format;
        // Both writers share this signature, so one loop can call either. A default argument is
        // not available through a function pointer, which is why the row selection is passed in
        // full below.
        bool (*write)(const std::string&, const std::string&, Reporter&,
                      const writers::RowSelection&);
    } formats[] = {{"html", writers::ExportToHtml}, {"csv", writers::ExportToCsv}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.format);
        TempFolder folder;
        const std::string table = folder.write("people.dbf", People());
        const CliResult result = RunCli({"export", format.format, table, folder.path() + "/out"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        RecordingReporter reporter;
        ASSERT_TRUE(format.write(table, folder.path() + "/direct", reporter,
                                 writers::RowSelection::AllRows()));
        EXPECT_EQ(ReadFileBytes(folder.path() + "/out"), ReadFileBytes(folder.path() + "/direct"));
    }
}

// The second run writes a workbook over the CSV under the same name, out.csv, so the format
// follows the argument and not the file's extension. A workbook is a zip archive, which begins
// with PK.
TEST(ExportCliTest, ReplacesAnEarlierOut) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", People());
    const std::string out = folder.write("out.csv", "earlier");
    const CliResult result = RunCli({"export", "csv", table, out});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(out), "\"NAME\",\"AGE\",\r\n\"Ann\",\"42\",\r\n\"Bob\",\"7\",\r\n");
    const CliResult xlsx = RunCli({"export", "xlsx", table, out});
    EXPECT_EQ(xlsx.status, 0);
    EXPECT_EQ(ReadFileBytes(out).substr(0, 2), "PK");
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out.csv", "people.dbf"}));
}

TEST(ExportCliTest, FailureExitsOneWithItsMessageAndOutUnchanged) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;  // "T" the table, "O" the earlier out
        const char* err;
    } cases[] = {
        {"TableMissing", {"export", "html", "none.dbf", "O"}, "ERROR: File couldn't be opened.\n"},
        {"Version", {"export", "xlsx", "T", "O"}, "The version of dBASE may not be compatable.\n"},
        {"UnknownFormat",
         {"export", "pdf", "T", "O"},
         "tabulon-cli: unknown export format pdf (html, csv or xlsx)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Version 0x30 makes the xlsx case fail on the table itself; the other two cases fail over
        // the missing table and the format name.
        const std::string table =
            folder.write("t.dbf", TableBuilder().field("A", 'C', 1).version(0x30).bytes());
        const std::string out = folder.write("out", "earlier");
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments) {
            // Only a whole argument of "T" or "O" is replaced, so none.dbf and the format names
            // pass through unchanged.
            arguments.push_back(argument == "T" ? table : argument == "O" ? out : argument);
        }
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(ReadFileBytes(out), "earlier");
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out", "t.dbf"}));
    }
}

// The output operand is left out. Only part of the message is compared, so other usage text may
// stand around it.
TEST(ExportCliTest, OperandsMissingIsAUsageError) {
    const CliResult result = RunCli({"export", "csv", "t.dbf"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("export takes html|csv|xlsx TABLE OUT"), std::string::npos);
}

}  // namespace
}  // namespace tabulon
