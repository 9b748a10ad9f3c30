// Values as the browse window's grid shows them, read from tables of one
// field built byte by byte, beside the text every other output keeps; and
// which records the grid's column widths are measured on. A memo text in a
// cell: its first line, at most 300 characters of it, with an ellipsis when
// the memo holds more.

#include <gtest/gtest.h>

#include <cstring>

#include "TableBuilder.h"
#include "TempFolder.h"
#include "records/ColumnSample.h"
#include "records/DisplayCell.h"
#include "table/FieldType.h"
#include "table/ValueText.h"

namespace tabulon {
namespace {

using namespace test;

std::string DoubleBytes(double value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);  // little-endian, as the file holds it
    return bytes;
}

// One number field and its two texts: the grid may shorten or round, while every other place keeps
// the digits. The bytes are given at the field's full length, leading spaces included.
struct ShownCase {
    const char* name;
    char type;
    std::uint16_t length;
    std::uint8_t decimals;
    std::string cell;   // the field's bytes in the record
    std::string shown;  // in the grid
    std::string held;   // in the detail pane, a copy and the saved rows
};

// The cases fix when the grid trims. Decimal fields of 15 or 6 decimals lose their trailing zeros,
// and the point with them, while those of 4 or 2 stay as stored. Doubles are rounded to the
// column's decimals, 10.536 to 10.54, but not padded to ten of them, and one declared with 0
// decimals keeps its fraction.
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
        // Type B holds a double in Visual FoxPro's tables, so these cases need a header of that
        // kind.
        builder.version(0x30).backlink();
    }
    // The space in front is the record's deletion flag and means not deleted. Without it the field
    // would start one byte too early.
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
    // The same decoded value is written both ways, which shows that the shorter form belongs to
    // the grid and leaves the value as it was.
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
    // The counts sit around the limit of 112 records: none, one, exactly the limit, one above it,
    // and up to the largest 32-bit count.
    for (const std::int64_t count :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{112}, std::int64_t{113},
          std::int64_t{1000}, std::int64_t{4294967295}}) {
        SCOPED_TRACE(count);
        const std::vector<records::RecordRange> ranges = records::SampledRanges(count);
        // An empty table still gives a range, one that starts and ends at 0, so front() and back()
        // below have something to read.
        ASSERT_FALSE(ranges.empty());
        EXPECT_EQ(ranges.front().first, 0);
        EXPECT_EQ(ranges.back().second, count);
        std::int64_t records = 0;
        std::int64_t end = 0;
        for (const records::RecordRange& range : ranges) {
            // Ranges hold their first record but not their second bound, so one may start exactly
            // where the last ended. Starting earlier would measure a record twice.
            EXPECT_GE(range.first, end);
            EXPECT_LE(range.first, range.second);
            records += range.second - range.first;
            end = range.second;
        }
        // Up to 112 records are all sampled; with 113 one is left out, and the number stays at 112
        // from there on.
        EXPECT_EQ(records, std::min<std::int64_t>(count, 112));
        // Past the first screen and the last, the table's middle is looked at too.
        if (count > 1000) {
            // Asks for a range that starts at or before the middle and ends less than a fifth of
            // the table short of it. For 4294967295 records that means an end past 1288490188,
            // which the first screen alone would not reach.
            EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(), [count](const auto& range) {
                return range.first <= count / 2 && count / 2 < range.second + count / 5;
            }));
        }
    }
}

}  // namespace
}  // namespace tabulon

namespace tabulon::records {
namespace {

// One character, three bytes in UTF-8. It comes on top of the 300 characters and is not counted
// among them.
const std::string kEllipsis = "\xE2\x80\xA6";

// Repeats a letter of several bytes, where std::string's own constructor can repeat a single byte.
std::string Repeated(const std::string& text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// The limit counts characters, not bytes: 300 letters of two bytes make 600 bytes of output. The
// ellipsis says that something follows, so line breaks alone after the first line bring none, and
// a line of exactly 300 stays bare while one of 301 is cut.
TEST(DisplayCellTest, AMemoShowsItsFirstLineUpToThreeHundredCharacters) {
    const struct Case {
        const char* name;
        const char* codePage;
        std::string memo;
        std::string shown;
        // What follows in a memo read in part is unknown, so the ellipsis appears even where the
        // bytes at hand end with the first line.
        bool cut = false;  // the memo's first bytes only
    } cases[] = {
        {"one line", "Windows-1252", "one line", "one line"},
        {"more lines", "Windows-1252", "first\r\nsecond", "first" + kEllipsis},
        {"a line break alone after it", "Windows-1252", "first\r\n\n", "first"},
        {"a line of 300", "Windows-1252", std::string(300, 'x'), std::string(300, 'x')},
        {"a line of 301", "Windows-1252", std::string(301, 'x'), std::string(300, 'x') + kEllipsis},
        {"a long line, then more", "Windows-1252", std::string(5000, 'x') + "\nmore",
         std::string(300, 'x') + kEllipsis},
        {"letters of two bytes in UTF-8", "Windows-1252", std::string(400, '\xE9'),
         Repeated("\xC3\xA9", 300) + kEllipsis},
        {"letters of three bytes in UTF-8", "UTF-8", Repeated("\xE2\x82\xAC", 400),
         Repeated("\xE2\x82\xAC", 300) + kEllipsis},
        {"letters of four bytes in UTF-8", "UTF-8", Repeated("\xF0\x9F\x98\x80", 301),
         Repeated("\xF0\x9F\x98\x80", 300) + kEllipsis},
        {"double-byte letters", "Shift_JIS", Repeated("\x82\xA0", 299) + "\r\nnext",
         Repeated("\xE3\x81\x82", 299) + kEllipsis},
        {"64 MiB of NULs", "Windows-1252", std::string(64 << 20, '\0'),
         std::string(300, '\0') + kEllipsis},
        {"the start of a memo read in part", "Windows-1252", "the start", "the start" + kEllipsis,
         true},
        {"its first line, read in part", "Windows-1252", "first\r\n", "first" + kEllipsis, true},
    };
    Column memo;
    // The column's type is what brings in the first-line rule; the test below gives the same kind
    // of value with type C and gets it back whole.
    memo.type = 'M';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextDecoder decoder(*FindCodePage(c.codePage));
        // Built by hand instead of read from a table, so a case can set the text and the cut flag
        // directly.
        CellValue value;
        value.kind = CellValue::Kind::Text;
        value.text = c.memo;
        value.cut = c.cut;
        const DisplayCell cell = ToDisplayCell(value, memo, decoder);
        EXPECT_EQ(cell.kind, CellValue::Kind::Text);
        EXPECT_EQ(cell.text, c.shown);
    }
}

// Character fields are shown whole, however long.
TEST(DisplayCellTest, ACharacterFieldIsShownWhole) {
    Column text;
    text.type = 'C';
    CellValue value;
    value.kind = CellValue::Kind::Text;
    // Longer than the memo limit and with a line break in it, so either rule applied here by
    // mistake would change the text.
    value.text = std::string(1000, 'y') + "\r\nz";
    const TextDecoder decoder(*FindCodePage("Windows-1252"));
    EXPECT_EQ(ToDisplayCell(value, text, decoder).text, value.text);
}

}  // namespace
}  // namespace tabulon::records
