/*
 * Runs the Goto and Query listings on five tables that can't be loaded, each time over a grid
 * already filled from a good table. Cells, headings and style are captured before the failing call
 * and compared after it, so a listing that clears or prepares the grid before its load has
 * succeeded fails here. Each pair of listing and damage gets a fresh grid.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/DisplayCommands.h"
#include "views/GotoRecord.h"
#include "views/Query.h"

namespace tabulon {
namespace {

using namespace test;

using Listing = std::function<bool(Grid&, const std::string&, Reporter&)>;

// After a failed load Goto and Query leave the grid as it was: its rows, its
// columns and its style, which the finishing step would have changed.
TEST(GotoQueryLoadFailureTest, LeavesThePreviousGridAsItWas) {
    struct Damage {
        const char* name;
        std::string bytes;  // no file at all when empty
        const char* message;
    };
    // With one field the header is 32 + 32 + 1 = 65 bytes, so a cut at 20 falls in its fixed part
    // and a cut at 50 in the only descriptor.
    const TableBuilder valid = TableBuilder().field("NAME", 'C', 4).row({"ann"});
    const std::vector<Damage> damages = {
        {"no file", "", "ERROR: File couldn't be opened."},
        {"header cut short", valid.bytes().substr(0, 20), "Unexpected end of database file.\n"},
        {"version 0x8B", TableBuilder(valid).version(0x8B).bytes(),
         "The version of dBASE may not be compatable."},
        {"header length below 32", TableBuilder(valid).withHeaderLength(31).bytes(),
         "Couldn't allocate memory for the column definations."},
        {"descriptors cut short", valid.bytes().substr(0, 50),
         "ERROR: Unexpected end of file (Column definations)."},
    };
    // The lambdas fix the record number and the criteria, which gives both commands the one
    // signature the loop needs.
    const std::vector<std::pair<const char*, Listing>> listings = {
        {"goto", [](Grid& grid, const std::string& path,
                    Reporter& reporter) { return ListRecordsFrom(grid, path, 1, reporter); }},
        {"query",
         [](Grid& grid, const std::string& path, Reporter& reporter) {
             return ListMatchingRecords(grid, path, "a", reporter);
         }},
    };

    TempFolder folder;
    const std::string previous = folder.write(
        "previous.dbf", TableBuilder().field("CITY", 'C', 5).row({"Oslo"}).row({"Rome"}).bytes());
    for (const auto& [command, list] : listings) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(command) + ", " + damage.name);
            Grid grid;
            // A reporter of its own keeps whatever the good load reports out of the exact
            // comparison below.
            RecordingReporter setup;
            ASSERT_TRUE(ListTableData(grid, previous, setup));
            // Replaces the style the good load left, so that bits added by a finishing step would
            // show in the last check.
            grid.SetExtendedStyle(kGridLines);
            const Rows cells = Cells(grid);
            const std::vector<std::string> headings = Headings(grid);

            const std::string path = damage.bytes.empty()
                                         ? folder.path() + "/missing.dbf"
                                         : folder.write("damaged.dbf", damage.bytes);
            RecordingReporter reporter;
            EXPECT_FALSE(list(grid, path, reporter));
            EXPECT_EQ(reporter.messages, (std::vector<std::string>{damage.message}));
            // The message must come while the wait cursor is still on; the next check then demands
            // that it was switched off.
            EXPECT_EQ(reporter.messagesUnderWaitCursor, (std::vector<bool>{true}));
            EXPECT_EQ(reporter.waitDepth, 0);
            EXPECT_EQ(Cells(grid), cells);
            EXPECT_EQ(Headings(grid), headings);
            EXPECT_EQ(grid.ExtendedStyle(), kGridLines);
        }
    }
}

}  // namespace
}  // namespace tabulon
