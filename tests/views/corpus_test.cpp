/*
 * Runs the display commands over a corpus of real tables and compares the grid with a reference
 * reading stored for each accepted table. Tables are split by their accepted flag: accepted ones
 * are checked cell by cell, refused ones for the version warning, and the dBase 7 ones for their
 * column layout. When the corpus is absent the tests skip rather than fail.
 */
#include "Corpus.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ExpectedReading.h"
#include "GridContents.h"
#include "RecordingReporter.h"
#include "TempFolder.h"
#include "views/CellFormat.h"
#include "views/DisplayCommands.h"

namespace tabulon {
namespace {

using namespace test;

const char kVersionWarning[] = "The version of dBASE may not be compatable.";

// The reference reader keeps a cell's bytes after a NUL; the viewer's cell ends there.
std::string UpToNul(const std::string& text) {
    // strlen stops at the first NUL, so "ab\0cd" becomes "ab", and a text without a NUL comes back
    // whole.
    return text.substr(0, std::strlen(text.c_str()));
}

// Its record length is one byte shorter than its fields: stepped by the
// header's record length, as the viewer reads, the first record's last field
// loses its last byte and every later record drifts.
bool DriftsAfterFirstRecord(const CorpusTable& table) {
    return table.name == "stations_with_deleted.dbf";
}

TEST(CorpusTest, AcceptedTablesListTheCellsOfTheReferenceReading) {
    const std::vector<CorpusTable> tables = CorpusTables();
    if (tables.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    int compared = 0;
    for (const CorpusTable& table : tables) {
        if (!table.accepted) {
            continue;
        }
        SCOPED_TRACE(table.path);
        const auto expected = ParseExpectedReading(ReadFileBytes(table.expectedPath));
        ASSERT_FALSE(expected.empty());
        Grid grid;
        RecordingReporter reporter;
        ASSERT_TRUE(ListTableData(grid, table.path, reporter));

        const std::vector<std::string>& header = expected[0];  // _index, _flag, the fields
        // The grid has one number column where the reading has _index and _flag, hence one column
        // less: three fields make five reading columns and four grid columns.
        ASSERT_EQ(grid.ColumnCount(), static_cast<int>(header.size()) - 1);
        const std::size_t records = expected.size() - 1;
        ASSERT_GE(grid.RowCount(), static_cast<int>(records));
        const std::size_t checked = DriftsAfterFirstRecord(table) ? 1 : records;
        for (std::size_t k = 0; k < checked; ++k) {
            const std::vector<std::string>& reading = expected[k + 1];
            // Counting from the bottom puts record 0 in the last row. It also keeps the rows
            // matched when the grid has more of them than the reading, which the check above
            // allows.
            const int row = grid.RowCount() - 1 - static_cast<int>(k);  // last record on top
            EXPECT_EQ(grid.GetItemText(row, 0), FormatCell("%5ld", static_cast<long>(k)));
            // Fields start at index 2 of the reading and at column 1 of the grid, so the column is
            // the field index less one.
            for (std::size_t field = 2; field < reading.size(); ++field) {
                std::string cell = UpToNul(reading[field]);
                if (DriftsAfterFirstRecord(table) && field + 1 == reading.size()) {
                    cell.pop_back();
                }
                EXPECT_EQ(grid.GetItemText(row, static_cast<int>(field) - 1), cell)
                    << "record " << k << ", field " << header[field];
            }
        }
        if (DriftsAfterFirstRecord(table) && records > 1) {
            // Shows that the drift is real: the first field of the second record must differ.
            // Should the two ever agree, this fails and the special case can go.
            EXPECT_NE(grid.GetItemText(grid.RowCount() - 2, 1), UpToNul(expected[2][2]));
        }
        ++compared;
    }
    // Guards against a pass that compared next to nothing, for instance because tables were no
    // longer marked as accepted.
    EXPECT_GT(compared, 40);
}

TEST(CorpusTest, RefusedVersionsStopEveryCommandButTableInformation) {
    const std::vector<CorpusTable> tables = CorpusTables();
    if (tables.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    for (const CorpusTable& table : tables) {
        if (table.accepted) {
            continue;
        }
        SCOPED_TRACE(table.path);
        Grid grid;
        RecordingReporter reporter;
        EXPECT_FALSE(ListColumnDefinitions(grid, table.path, reporter));
        EXPECT_FALSE(ListTableData(grid, table.path, reporter));
        // Table information warns like the other two commands but still succeeds, which makes
        // three warnings in all. It has to run last, because the row count below is that of its
        // single row.
        EXPECT_TRUE(ListTableInformation(grid, table.path, reporter));
        EXPECT_EQ(reporter.messages, std::vector<std::string>(3, kVersionWarning));
        EXPECT_EQ(grid.RowCount(), 1);
    }
}

// dBase 7 tables keep 48-byte descriptors after a 68-byte header.
TEST(CorpusTest, Level7TablesShowTheirRealColumns) {
    const std::vector<CorpusTable> tables = CorpusTables();
    if (tables.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    int seen = 0;
    for (const CorpusTable& table : tables) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (table.name.rfind("dBaseVII_", 0) != 0 || !table.accepted) {
            continue;
        }
        SCOPED_TRACE(table.path);
        Grid grid;
        RecordingReporter reporter;
        ASSERT_TRUE(ListTableInformation(grid, table.path, reporter));
        EXPECT_EQ(grid.GetItemText(0, 3), "1");
        ASSERT_TRUE(ListColumnDefinitions(grid, table.path, reporter));
        ASSERT_EQ(grid.RowCount(), 1);
        // Column 3 is the column length, padded to two places.
        EXPECT_EQ(grid.GetItemText(0, 3), table.name == "dBaseVII_int.dbf" ? " 4" : " 8");
        ++seen;
    }
    // An exact count, so a missing or renamed table fails here instead of going unchecked.
    EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace tabulon
