/*
 * Runs the listing commands info, columns and data through RunCli and checks exit status, standard
 * output and standard error separately. Small tables are built in memory and written to a
 * TempFolder, which has to outlive the runs that read from it. Status 0 goes with a printed
 * listing, 1 with a table that could not be listed and 2 with wrong arguments. The corpus test has
 * no fixed text to compare with: it fills a Grid by calling the display function directly, and
 * Printed turns that grid into the text the command must give.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "Corpus.h"
#include "RecordingReporter.h"
#include "SortHint.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/DisplayCommands.h"

namespace tabulon {
namespace {

using namespace test;

// The fields take 6 + 3 + 6 bytes, and with the deletion flag in front a record is 16 bytes, the
// length info must report. The second record is marked deleted, so the tests also show that
// listings and the record count include such records.
std::string People() {
    return TableBuilder()
        .field("NAME", 'C', 6)
        .field("AGE", 'N', 3)
        .field("CITY", 'C', 6)
        .date(99, 12, 31)
        .row({"Ann", " 42", "K\xf6ln"})
        .deletedRow({"Bob", "  7", "Oslo"})
        .bytes();
}

TEST(CliTest, DataPrintsHeadingsThenRowsWithTheTableBytes) {
    TempFolder folder;
    const CliResult result = RunCli({"data", folder.write("people.dbf", People())});
    EXPECT_EQ(result.status, 0);
    // Record numbers start at 0 and the higher one is printed first. Values keep the padding of
    // their field, and the byte F6 comes out as it is stored, not converted to UTF-8.
    EXPECT_EQ(result.out,
              "RecNo\tNAME\tAGE\tCITY\n"
              "    1\tBob   \t  7\tOslo  \n"
              "    0\tAnn   \t 42\tK\xf6ln  \n");
    // The hint goes to standard error, so standard output holds nothing but the table and can be
    // compared whole.
    EXPECT_EQ(result.err, kPrintedSortHint);
}

TEST(CliTest, InfoAndColumns) {
    TempFolder folder;
    const std::string path = folder.write("people.dbf", People());
    const CliResult info = RunCli({"info", path});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out,
              "dBase Version\tDate Created\tTotal Records\tTotal Columns\tRecord Length\n"
              "3\t31/12/1999\t2\t3\t16\n");
    // Of the three listings, info is the one that prints no sort hint; columns and data both do.
    EXPECT_EQ(info.err, "");
    const CliResult columns = RunCli({"columns", path});
    EXPECT_EQ(columns.status, 0);
    EXPECT_EQ(columns.out,
              "No\tColumn Name\tColumn Type\tColumn Length\tPrecision\n"
              "   1\tNAME\tCharacter\t 6\t0\n"
              "   2\tAGE\tNumeric\t 3\t0\n"
              "   3\tCITY\tCharacter\t 6\t0\n");
    EXPECT_EQ(columns.err, kPrintedSortHint);
}

TEST(CliTest, RefusedVersionFailsListingsButInfoWarnsAndGoesOn) {
    TempFolder folder;
    const std::string path =
        folder.write("old.dbf", TableBuilder().version(0x8B).field("A", 'C', 1).bytes());
    for (const char* command : {"columns", "data"}) {
        const CliResult result = RunCli({command, path});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_EQ(result.err, "The version of dBASE may not be compatable.\n") << command;
    }
    const CliResult info = RunCli({"info", path});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "The version of dBASE may not be compatable.\n");
    // The heading line is cut off by starting after the first newline. What is left shows the
    // version as the low four bits of its byte (0x8B gives 11), no records, one column and a
    // record length of 2: the deletion flag plus one character.
    EXPECT_EQ(info.out.substr(info.out.find('\n') + 1), "11\t17/5/2024\t0\t1\t2\n");
}

TEST(CliTest, FailuresGoToStandardErrorWithStatusOne) {
    TempFolder folder;
    struct Case {
        std::string path;
        std::string err;
    };
    // The last case passes an empty path, which still counts as an argument: the command line is
    // well formed, so the run ends with status 1 and not with the usage and status 2.
    for (const Case& c : {Case{folder.path() + "/none.dbf", "ERROR: File couldn't be opened.\n"},
                          Case{folder.write("empty.dbf", ""), "Unexpected end of database file.\n"},
                          Case{"",
                               "You must select a dBase file name first,\n click on Open DB "
                               "icon.\n"}}) {
        const CliResult result = RunCli({"data", c.path});
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(CliTest, UsageErrorsExitTwoWithTheUsage) {
    // In turn: no command, an unknown command, no table, one table too many and an unknown option.
    // None of the named files is created here, since the status must be 2 whether or not they
    // exist.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"frobnicate", "t.dbf"},
                                               {"data"},
                                               {"data", "a.dbf", "b.dbf"},
                                               {"--bogus", "data", "t.dbf"}}) {
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage: tabulon-cli"), std::string::npos);
    }
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tabulon-cli"), std::string::npos);
}

TEST(CliTest, BundledSamplesList) {
    for (const char* sample : {"customers.dbf", "inventory.dbf", "cyrillic.dbf"}) {
        const std::string path = std::string(TABULON_SAMPLES) + "/" + sample;
        for (const char* command : {"info", "columns", "data"}) {
            const CliResult result = RunCli({command, path});
            EXPECT_EQ(result.status, 0) << sample << " " << command;
            // The heading of columns alone is 51 bytes, so its output passes 60 only with at least
            // one column listed below it.
            EXPECT_GT(result.out.size(), 60u) << sample << " " << command;
        }
    }
}

// What the command line prints is the grid the desktop shows, cell for cell.
std::string Printed(const Grid& grid) {
    std::string text;
    // Row -1 stands for the headings, so they get the same tabs and newline as the rows; a grid
    // without rows still gives its heading line.
    for (int row = -1; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            text += column ? "\t" : "";
            text += row < 0 ? grid.Column(column).heading : grid.GetItemText(row, column);
        }
        text += "\n";
    }
    return text;
}

TEST(CliTest, CorpusTablesPrintTheirGrids) {
    const std::vector<CorpusTable> tables = CorpusTables();
    if (tables.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    using Command = bool (*)(Grid&, const std::string&, Reporter&);
    const std::pair<const char*, Command> commands[] = {{"info", ListTableInformation},
                                                        {"columns", ListColumnDefinitions},
                                                        {"data", ListTableData}};
    for (const CorpusTable& table : tables) {
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(table.path + " " + name);
            Grid grid;
            RecordingReporter reporter;
            // A new grid for each command keeps one listing's cells out of the next. If the direct
            // call refuses the table, the command must exit with 1 and print nothing, not even
            // headings.
            const bool done = command(grid, table.path, reporter);
            const CliResult result = RunCli({name, table.path});
            EXPECT_EQ(result.status, done ? 0 : 1);
            EXPECT_EQ(result.out, done ? Printed(grid) : "");
        }
    }
}

}  // namespace
}  // namespace tabulon
