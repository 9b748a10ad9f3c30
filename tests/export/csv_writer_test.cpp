/*
 * Exports small tables built in memory to CSV and compares the resulting bytes. Each case is a
 * table, the text expected and the rows to select; the shared test writes the table into a folder
 * of its own, exports it and also checks the reporter and the folder's contents. A last test
 * exports one table twice to show that the output does not vary.
 */
#include <gtest/gtest.h>

#include "FolderEntries.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "export/ExportWriters.h"

namespace tabulon {
namespace {

using namespace test;
using writers::RowSelection;

struct CsvCase {
    const char* name;
    std::string table;
    std::string lines;
    // Cases that leave this out export all the rows.
    RowSelection rows = RowSelection::AllRows();

    // GoogleTest prints a failing parameter through this function; without it, the report would
    // show the raw bytes of the struct.
    friend void PrintTo(const CsvCase& csv, std::ostream* out) { *out << csv.name; }
};

class CsvLinesTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvLinesTest, WritesQuotedItemsEachWithItsComma) {
    TempFolder folder;
    const std::string table = folder.write("t.dbf", GetParam().table);
    const std::string csv = folder.path() + "/t.csv";
    RecordingReporter reporter;
    ASSERT_TRUE(writers::ExportToCsv(table, csv, reporter, GetParam().rows));
    EXPECT_EQ(ReadFileBytes(csv), GetParam().lines);
    EXPECT_TRUE(reporter.messages.empty());
    // The writer must begin its wait notice exactly once and have ended it by the time it returns,
    // so the depth is back at 0.
    EXPECT_EQ(reporter.waitCount, 1);
    EXPECT_EQ(reporter.waitDepth, 0);
    // Only the table and the finished CSV may remain, with no temporary file beside them.
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"t.dbf", "t.csv"}));
}

// Every item is followed by a comma, the last one too, and the names form the first line. So two
// records without fields give three empty lines. In the last case the limit is 2 and the text is
// x: xa and the deleted Xb match, since letter case does not count, y does not, and xc comes after
// the limit is reached.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvLinesTest,
    testing::Values(
        CsvCase{"NoFieldsGiveEmptyLines", TableBuilder().row({}).row({}).bytes(), "\r\n\r\n\r\n"},
        CsvCase{"NoRecordsGiveTheNamesOnly", TableBuilder().field("A", 'C', 1).bytes(),
                "\"A\",\r\n"},
        CsvCase{"ThreeFields",
                TableBuilder()
                    .field("NAME", 'C', 6)
                    .field("AGE", 'N', 3)
                    .field("OK", 'L', 1)
                    .row({"Ann", " 42", "T"})
                    .row({"Bob", "  7", "F"})
                    .bytes(),
                "\"NAME\",\"AGE\",\"OK\",\r\n\"Ann\",\"42\",\"T\",\r\n\"Bob\",\"7\",\"F\",\r\n"},
        CsvCase{"BlankCellIsTwoQuotes", TableBuilder().field("A", 'C', 3).row({""}).bytes(),
                "\"A\",\r\n\"\",\r\n"},
        CsvCase{"CellsTrimmedOfWhiteSpace",
                TableBuilder().field("A", 'C', 8).row({"\t x y \r\v"}).bytes(),
                "\"A\",\r\n\"x y\",\r\n"},
        CsvCase{"NamesNotTrimmed", TableBuilder().field(" A B ", 'C', 1).bytes(), "\" A B \",\r\n"},
        CsvCase{"QuotationMarksDoubledCommasKept",
                TableBuilder().field("Q\"", 'C', 12).row({"say \"hi\", x"}).bytes(),
                "\"Q\"\"\",\r\n\"say \"\"hi\"\", x\",\r\n"},
        CsvCase{"DeletedRecordLikeAnyOther",
                TableBuilder().field("A", 'C', 1).row({"a"}).deletedRow({"b"}).bytes(),
                "\"A\",\r\n\"a\",\r\n\"b\",\r\n"},
        CsvCase{"LineFeedWrittenAsCrLf", TableBuilder().field("N\nM", 'C', 5).row({"a\nb"}).bytes(),
                "\"N\r\nM\",\r\n\"a\r\nb\",\r\n"},
        CsvCase{"RowsContainingATextUpToTheLimit",
                TableBuilder()
                    .field("A", 'C', 3)
                    .row({"xa"})
                    .row({"y"})
                    .deletedRow({"Xb"})
                    .row({"xc"})
                    .bytes(),
                "\"A\",\r\n\"xa\",\r\n\"Xb\",\r\n", RowSelection::FirstContaining(2, "x")}),
    [](const testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

// Both runs share one reporter and differ only in the output path, so anything that changes from
// run to run would show here.
TEST(CsvWriterTest, TwoRunsWriteTheSameBytes) {
    TempFolder folder;
    const std::string table =
        folder.write("t.dbf", TableBuilder().field("A", 'C', 3).row({"a"}).row({"b"}).bytes());
    RecordingReporter reporter;
    ASSERT_TRUE(writers::ExportToCsv(table, folder.path() + "/1.csv", reporter));
    ASSERT_TRUE(writers::ExportToCsv(table, folder.path() + "/2.csv", reporter));
    EXPECT_EQ(ReadFileBytes(folder.path() + "/1.csv"), ReadFileBytes(folder.path() + "/2.csv"));
}

}  // namespace
}  // namespace tabulon
