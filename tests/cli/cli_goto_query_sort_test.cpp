/*
 * Runs goto, query and --sort against a table of four records and compares the printed listings
 * character by character. The first test holds the listings that succeed, the second the entries
 * refused with status 1 and a dialog's message, the third the sort options refused with status 2
 * and the usage text. In the two tests of refusals the output must stay empty, so a check made
 * after printing has begun would show up.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "SortHint.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// Records count from 0: Ann 0, Bob 1, cy 2, Dan 3. Bob is deleted and cy begins with a small
// letter on purpose, as the listings below depend on both.
std::string Staff() {
    return TableBuilder()
        .field("NAME", 'C', 5)
        .field("CITY", 'C', 4)
        .row({"Ann", "Oslo"})
        .deletedRow({"Bob", "Rome"})
        .row({"cy", "Bonn"})
        .row({"Dan", "Lund"})
        .bytes();
}

TEST(CliGotoQuerySortTest, PrintsTheListingsGolden) {
    struct Case {
        std::vector<std::string> arguments;  // the table path follows them
        std::string out;
        std::string err;
    };
    // goto lists from the last record down to the one given, and "2abc" counts as 2. A number past
    // record 3 leaves just the heading. query ignores case and searches the record as stored: *
    // finds Bob by his deletion flag, and "n  o" runs from the padded NAME into CITY. --sort
    // counts listing columns from 0, where RecNo or No stands, and puts capitals before small
    // letters, so Dan precedes cy. goto pads RecNo to 4 places, query and data to 5.
    const std::vector<Case> cases = {
        {{"goto", "1"},
         "RecNo\tNAME\tCITY\n"
         "   3\tDan  \tLund\n"
         "   2\tcy   \tBonn\n"
         "   1\tBob  \tRome\n",
         ""},
        {{"goto", "2abc"}, "RecNo\tNAME\tCITY\n   3\tDan  \tLund\n   2\tcy   \tBonn\n", ""},
        {{"goto", "4"}, "RecNo\tNAME\tCITY\n", ""},
        {{"goto", "99999999999"}, "RecNo\tNAME\tCITY\n", ""},
        {{"query", "O"},
         "RecNo\tNAME\tCITY\n"
         "    2\tcy   \tBonn\n"
         "    1\tBob  \tRome\n"
         "    0\tAnn  \tOslo\n",
         ""},
        {{"query", "*"}, "RecNo\tNAME\tCITY\n    1\tBob  \tRome\n", ""},
        {{"query", "n  o"}, "RecNo\tNAME\tCITY\n    0\tAnn  \tOslo\n", ""},
        {{"query", "zz"}, "RecNo\tNAME\tCITY\n", ""},
        {{"--sort", "1", "goto", "1"},
         "RecNo\tNAME\tCITY\n"
         "   1\tBob  \tRome\n"
         "   3\tDan  \tLund\n"
         "   2\tcy   \tBonn\n",
         ""},
        {{"query", "--sort=2:desc", "o"},
         "RecNo\tNAME\tCITY\n"
         "    1\tBob  \tRome\n"
         "    0\tAnn  \tOslo\n"
         "    2\tcy   \tBonn\n",
         ""},
        {{"--sort", "0", "data"},
         "RecNo\tNAME\tCITY\n"
         "    0\tAnn  \tOslo\n"
         "    1\tBob  \tRome\n"
         "    2\tcy   \tBonn\n"
         "    3\tDan  \tLund\n",
         kPrintedSortHint},
        {{"--sort", "1:desc", "columns"},
         "No\tColumn Name\tColumn Type\tColumn Length\tPrecision\n"
         "   1\tNAME\tCharacter\t 5\t0\n"
         "   2\tCITY\tCharacter\t 4\t0\n",
         kPrintedSortHint},
        {{"--sort", "4", "info"},
         "dBase Version\tDate Created\tTotal Records\tTotal Columns\tRecord Length\n"
         "3\t17/5/2024\t4\t2\t10\n",
         ""},
    };
    TempFolder folder;
    const std::string path = folder.write("staff.dbf", Staff());
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // The path goes last, behind the options, as the commands expect it.
        arguments.push_back(path);
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

// The entries the dialogs refuse are refused here too, after the path check
// that the viewer makes before its dialog; nothing is printed.
TEST(CliGotoQuerySortTest, RefusedEntriesExitOneWithTheDialogsMessages) {
    struct Case {
        std::vector<std::string> arguments;
        const char* err;
    };
    TempFolder folder;
    const std::string path = folder.write("staff.dbf", Staff());
    const char* kNumber = "Enter a number larger than 0.\n";
    const char* kNoPath = "You must select a dBase file name first,\n click on Open DB icon.\n";
    // The "--" ends the options, so -3 reaches goto as its number instead of being taken for an
    // option. The two cases with an empty path also hold a bad entry, and the message about the
    // path must win. The last case has a good number and fails on opening the file.
    for (const Case& c : {
             Case{{"goto", "0", path}, kNumber},
             Case{{"goto", "--", "-3", path}, kNumber},
             Case{{"goto", "abc", path}, kNumber},
             Case{{"goto", "", path}, kNumber},
             Case{{"query", "", path}, "Sorry! you must enter search criteria\n"},
             Case{{"goto", "0", ""}, kNoPath},
             Case{{"query", "", ""}, kNoPath},
             Case{{"goto", "1", folder.path() + "/none.dbf"}, "ERROR: File couldn't be opened.\n"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(CliGotoQuerySortTest, BadSortOptionsAreUsageErrors) {
    TempFolder folder;
    const std::string path = folder.write("staff.dbf", Staff());
    // The first seven are malformed whatever the table holds: no number, a negative one, a
    // direction other than desc, no column, nothing at all, the option twice, and the option
    // without its value. The last two are one past the end: data has columns 0 to 2 here, info has
    // 0 to 4.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--sort", "x", "data", path},
             {"--sort", "-1", "data", path},
             {"--sort", "1:up", "data", path},
             {"--sort", ":desc", "data", path},
             {"--sort=", "data", path},
             {"--sort", "1", "--sort", "2", "data", path},
             {"data", path, "--sort"},
             {"--sort", "3", "data", path},
             {"--sort", "5", "info", path},
         }) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage: tabulon-cli"), std::string::npos);
    }
}

}  // namespace
}  // namespace tabulon
