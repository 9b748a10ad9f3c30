// Values as the browse window's grid shows them, read from tables of one
// field built byte by byte, beside the text every other output keeps; and
// which records the grid's column widths are measured on.

#include <gtest/gtest.h>

#include <cstring>

#include "ColumnSample.h"
#include "DisplayCell.h"
#include "FieldType.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "ValueText.h"

namespace tabulon {
namespace {

using namespace test;

std::string DoubleBytes(double value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);  // little-endian, as the file holds it
    return bytes;
}

struct ShownCase {
    const char* name;
    char type;
    std::uint16_t length;
    std::uint8_t decimals;
    std::string cell;   // the field's bytes in the record
    std::string shown;  // in the grid
    std::string held;   // in the detail pane, a copy and the saved rows
};

const ShownCase kShownCases[] = {
    {"WideZerosGo", 'N', 24, 15, "  889953.000000000000000", "889953", "889953.000000000000000"},
    {"WideFractionKeepsItsDigits", 'N', 24, 15, "       1.250000000000000", "1.25",
     "1.250000000000000"},
    {"WideNegative", 'N', 24, 15, "      -0.500000000000000", "-0.5", "-0.500000000000000"},
    {"WideZero", 'N', 24, 15, "       0.000000000000000", "0", "0.000000000000000"},
    {"WideNegativeZeroLosesItsSign", 'N', 24, 15, "      -0.000000000000000", "0",
     "-0.000000000000000"},
    {"WideWithoutAPoint", 'N', 24, 15, "                  889953", "889953", "889953"},
    {"WideExponentKeepsIt", 'N', 24, 15, "    1.500000000000000E10", "1.5e10",
     "1.500000000000000e10"},
    {"WideFloat", 'F', 20, 6, "          120.100000", "120.1", "120.100000"},
    {"FourDecimalsStayWhole", 'N', 12, 4, "     10.5000", "10.5000", "10.5000"},
    {"FewDecimalsStayWhole", 'N', 10, 2, "     21.40", "21.40", "21.40"},
    {"DoubleWithItsDecimals", 'B', 8, 2, DoubleBytes(21.4), "21.40", "21.4"},
    {"DoubleRounded", 'B', 8, 2, DoubleBytes(10.536), "10.54", "10.536"},
    {"DoubleWithoutDecimals", 'B', 8, 0, DoubleBytes(0.1), "0.1", "0.1"},
    {"DoubleOfManyDecimals", 'B', 8, 10, DoubleBytes(1.25), "1.25", "1.25"},
    {"DoubleTooLargeForFixedDigits", 'B', 8, 2, DoubleBytes(1e300), "1e+300", "1e+300"},
    {"DoubleNegative", 'B', 8, 3, DoubleBytes(-3.5), "-3.500", "-3.5"},
};

class ShownNumberTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownNumberTest, TheGridShowsItsFormAndTheValueKeepsItsDigits) {
    const ShownCase& c = GetParam();
    TableBuilder builder;
    if (c.type == 'B') {
        builder.version(0x30).backlink();
    }
    builder.field("V", c.type, c.length, c.decimals).rawRecord(" " + c.cell);
    TempFolder folder;
    Result<Table> table = Table::Open(folder.write("t.dbf", builder.bytes()));
    ASSERT_TRUE(table);
    std::vector<char> buffer;
    const std::optional<std::string_view> record = table->RecordAt(0, buffer);
    ASSERT_TRUE(record);
    const Column& column = table->Columns().front();
    const CellValue value = DecodeField(column, *record, table->Decoding());
    const TextDecoder decoder(*FindCodePage("Windows-1252"));
    EXPECT_EQ(records::ToDisplayCell(value, column, decoder).text, c.shown);
    std::string held;
    AppendValueText(held, value, decoder);
    EXPECT_EQ(held, c.held);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ShownNumberTest, testing::ValuesIn(kShownCases),
                         [](const testing::TestParamInfo<ShownCase>& info) {
                             return std::string(info.param.name);
                         });

// Whatever the table's size, a few dozen records from its first screen to
// its last, in order, none twice, none past the end.
TEST(SampledRangesTest, SpanTheTableInAFewDozenRecords) {
    for (const std::int64_t count :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{112}, std::int64_t{113},
          std::int64_t{1000}, std::int64_t{4294967295}}) {
        SCOPED_TRACE(count);
        const std::vector<records::RecordRange> ranges = records::SampledRanges(count);
        ASSERT_FALSE(ranges.empty());
        EXPECT_EQ(ranges.front().first, 0);
        EXPECT_EQ(ranges.back().second, count);
        std::int64_t records = 0;
        std::int64_t end = 0;
        for (const records::RecordRange& range : ranges) {
            EXPECT_GE(range.first, end);
            EXPECT_LE(range.first, range.second);
            records += range.second - range.first;
            end = range.second;
        }
        EXPECT_EQ(records, std::min<std::int64_t>(count, 112));
        // Past the first screen and the last, the table's middle is looked at too.
        if (count > 1000) {
            EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(), [count](const auto& range) {
                return range.first <= count / 2 && count / 2 < range.second + count / 5;
            }));
        }
    }
}

}  // namespace
}  // namespace tabulon
