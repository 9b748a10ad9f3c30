/*
 * Tests the export command for single output files in html, csv and xlsx. Successful runs are
 * compared with what the export writer gives when called directly, or with the expected bytes.
 * Runs that fail must leave an earlier output file as it was, and usage errors must end before
 * anything is written. The tests also list the folder afterwards, so a temporary file left beside
 * the output would make them fail.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "FolderEntries.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "export/ExportWriters.h"

namespace tabulon {
namespace {

using namespace test;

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
        writers::ExportWriter write;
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
        // Both outputs are made from the same table in the same folder, so any byte the command
        // line added, dropped or converted differently would show here.
        EXPECT_EQ(ReadFileBytes(folder.path() + "/out"), ReadFileBytes(folder.path() + "/direct"));
    }
}

TEST(ExportCliTest, ReplacesAnEarlierOut) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", People());
    const std::string out = folder.write("out.csv", "earlier");
    const CliResult result = RunCli({"export", "csv", table, out});
    EXPECT_EQ(result.status, 0);
    // The csv has a comma after every value, the last one included, and ends its lines with CR LF.
    // Padding is trimmed (" 42" becomes "42"), and the deleted record Bob is exported too.
    EXPECT_EQ(ReadFileBytes(out), "\"NAME\",\"AGE\",\r\n\"Ann\",\"42\",\r\n\"Bob\",\"7\",\r\n");
    const CliResult xlsx = RunCli({"export", "xlsx", table, out});
    EXPECT_EQ(xlsx.status, 0);
    // An xlsx workbook is a zip archive, which begins with "PK". The output is still called
    // out.csv, so the format follows the argument and not the file's extension.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Written in both cases, though TableMissing never names it, so that the folder check at
        // the end is the same for both. Version 0x30 is one the export refuses.
        const std::string table =
            folder.write("t.dbf", TableBuilder().field("A", 'C', 1).version(0x30).bytes());
        const std::string out = folder.write("out", "earlier");
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments) {
            // The real paths are known only once this case's folder exists, so the letters in the
            // case table are replaced here; other arguments, such as none.dbf, pass through
            // unchanged.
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

// Nothing runs, so an earlier OUT is not even looked at.
TEST(ExportCliTest, UsageErrorsComeBeforeAnyExport) {
    TempFolder folder;
    const std::string table = folder.write("t.dbf", TableBuilder().field("A", 'C', 1).bytes());
    const std::string out = folder.path() + "/out";
    // In turn: a missing OUT, an unknown format, an option that belongs to listings and an unknown
    // encoding. The table itself is valid and readable, so the arguments alone cause the refusal.
    const struct {
        std::vector<std::string> arguments;
        const char* why;
    } cases[] = {
        {{"export", "csv", table}, "export takes FORMAT TABLE OUT"},
        {{"export", "pdf", table, out}, "unknown export format pdf (html, csv or xlsx)"},
        {{"--sort", "1", "export", "csv", table, out}, "--sort sorts a listing"},
        {{"--encoding", "EBCDIC", "export", "xlsx", table, out}, "unknown encoding EBCDIC"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 2) << c.why;
        // Only part of the message is looked for, so text printed around the reason does not
        // matter.
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"t.dbf"})) << c.why;
    }
}

}  // namespace
}  // namespace tabulon
