/*
 * Feeds tables with broken headers, odd sizes or missing bytes to the information, column and data
 * listing commands. Each case is built in memory by TableBuilder, written to a temporary folder
 * and read back through the command under test. The parameterized test asks only for what holds
 * whatever the damage, while the last test pins exact results for one header length that is read
 * as a classic table.
 */
#include <gtest/gtest.h>

#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/DisplayCommands.h"

namespace tabulon {
namespace {

using namespace test;

// The record length comes out as 1 + count * length, the 1 being the deletion flag.
// WideFields(160, 250) thus gives 40001 bytes, more than a signed 16-bit length can hold.
TableBuilder WideFields(int count, std::uint8_t length) {
    TableBuilder table;
    std::vector<std::string> cells;
    for (int f = 0; f < count; ++f) {
        table.field("F" + std::to_string(f), 'C', length);
        cells.push_back(std::string(length, 'x'));
    }
    return table.row(cells).row(cells);
}

// The header takes 32 + 2 * 32 + 1 = 97 bytes and a record 1 + 8 + 4 = 13. The cut points in the
// cases below rest on these sizes, so changing a field means recomputing them.
TableBuilder Small() {
    return TableBuilder().field("NAME", 'C', 8).field("N", 'N', 4).row({"a", "1"}).row({"b", "2"});
}

struct Damage {
    const char* name;
    std::string bytes;
};

class DamagedTableTest : public testing::TestWithParam<Damage> {};

// Whatever the file holds, every command ends with at most its one message,
// the wait cursor off and the grid in a consistent state.
TEST_P(DamagedTableTest, EveryCommandEndsCleanly) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", GetParam().bytes);
    for (auto* command : {ListTableInformation, ListColumnDefinitions, ListTableData}) {
        Grid grid;
        RecordingReporter reporter;
        const bool done = command(grid, path, reporter);
        EXPECT_EQ(reporter.waitDepth, 0);
        // A command that succeeds may leave two messages, one that fails a single one.
        EXPECT_LE(reporter.messages.size(), done ? 2u : 1u);
        // The texts are dropped; the loop only proves that each cell promised by the counts can be
        // read.
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int column = 0; column < grid.ColumnCount(); ++column) {
                grid.GetItemText(row, column);
            }
        }
    }
}

// Byte 12 lies inside the 32-byte header and byte 70 inside the second descriptor. EndsMidRecord
// keeps the header, one record and 5 bytes of the next: 97 + 13 + 5 = 115.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTableTest,
    testing::Values(Damage{"EmptyFile", ""},
                    Damage{"HeaderCutShort", Small().truncatedAt(12).bytes()},
                    Damage{"DescriptorsCutShort", Small().truncatedAt(70).bytes()},
                    Damage{"HeaderLengthBelow32", Small().withHeaderLength(5).bytes()},
                    Damage{"HeaderLength32768", Small().withHeaderLength(32768).bytes()},
                    Damage{"NegativeRecordCount", Small().withRecordCount(-2).bytes()},
                    Damage{"HugeRecordCount", Small().withRecordCount(INT32_MAX).bytes()},
                    Damage{"ZeroLengthFields",
                           TableBuilder().field("A", 'C', 0).field("B", 'C', 0).row({}).bytes()},
                    Damage{"FieldsPastTheRecord", Small().withRecordLength(3).bytes()},
                    Damage{"RecordLengthZero", Small().withRecordLength(0).bytes()},
                    Damage{"RecordLength65535", Small().withRecordLength(65535).bytes()},
                    Damage{"Fields255Bytes", WideFields(4, 255).bytes()},
                    Damage{"Fields150", WideFields(150, 3).bytes()},
                    Damage{"Record5000Bytes", WideFields(20, 250).bytes()},
                    Damage{"Record40000Bytes", WideFields(160, 250).bytes()},
                    Damage{"EndsMidRecord",
                           Small().withoutEndMark().truncatedAt(32 * 3 + 1 + 13 + 5).bytes()},
                    Damage{"HeaderLengthPastTheFile", Small().withHeaderLength(30000).bytes()}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// A version-4 header length that fits the dBase 7 layout, in a file too short
// to hold its terminator: read as a classic table.
TEST(Level7LayoutTest, LengthWithoutItsTerminatorReadsAsClassic) {
    TempFolder folder;
    const std::string path = folder.write(
        "t.dbf", TableBuilder().version(0x04).withHeaderLength(117).truncatedAt(40).bytes());
    Grid grid;
    RecordingReporter reporter;
    ASSERT_TRUE(ListTableInformation(grid, path, reporter));
    // For 32-byte descriptors a header of 117 bytes has room for two: (117 - 33) / 32 = 2, the
    // remainder dropped.
    EXPECT_EQ(grid.GetItemText(0, 3), "2");
    EXPECT_FALSE(ListColumnDefinitions(grid, path, reporter));
    // The reporter served both commands, so this also shows that the first one reported nothing.
    EXPECT_EQ(reporter.messages,
              std::vector<std::string>{"ERROR: Unexpected end of file (Column definations)."});
}

}  // namespace
}  // namespace tabulon
