// The value of each field type, as records prints it in a JSON line and a
// CSV item: tables of one field, built byte by byte, one case per form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "CliRun.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// Checks how records prints a single value, by spelling out the bytes of a field and the exact
// text expected for them. The small encoders at the top turn numbers into the byte orders of
// Visual FoxPro and dBase 7, the case table pairs such bytes with a JSON and a CSV form, and
// TableOf wraps them in a table of one field and one record that the parameterized test runs
// through both formats. The null-flag tests at the end need several fields working together, so
// they build their own tables and pick the values out of the JSON lines with JsonValues.
std::string LittleEndian(std::uint64_t value, int size) {
    std::string bytes(size, '\0');
    // Byte i is taken from bits 8i to 8i + 7, so size may be at most 8: a ninth byte would shift a
    // 64-bit value by 64, which is undefined. Bytes of the value above size are dropped, which is
    // how -7, cast to 32 bits, becomes F9 FF FF FF.
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Used for dBase 7, whose integers have their sign bit inverted so that they sort as bytes. The
// cases pass the stored form: 1 is 80 00 00 01, -1 is 7F FF FF FF and the lowest integer is four
// zero bytes.
std::string BigEndian(std::uint64_t value, int size) {
    std::string bytes = LittleEndian(value, size);
    return std::string(bytes.rbegin(), bytes.rend());
}

// Copying the bytes is the defined way to see a double's bits; reading it through a pointer to an
// integer would break the aliasing rules.
std::uint64_t BitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// dBase 7 keeps doubles so that they sort as bytes: positive ones with the
// sign bit set, negative ones with every bit inverted, big-endian.
std::string Level7Double(double value) {
    // The shift leaves just the sign bit. Zero becomes 80 followed by seven zero bytes, and a
    // positive value keeps its other bits and sorts above it. For a negative value the inversion
    // clears the sign bit and turns the order of the magnitudes round, so that -199.99 sorts below
    // -1.
    const std::uint64_t bits = BitsOf(value);
    return BigEndian(bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63), 8);
}

// Visual FoxPro's date-time: the Julian day and the milliseconds of the day.
std::string VisualDateTime(std::uint32_t julianDay, std::uint32_t milliseconds) {
    // 20:20:20 is 73220 seconds, passed as 73220000. The values that count as a time of day run
    // from 0 to 86399999; the case with 86400000 must come out as unreadable instead of rolling
    // over to the next day.
    return LittleEndian(julianDay, 4) + LittleEndian(milliseconds, 4);
}

// Julian day 2451545 is 2000-01-01, and 2020-02-20 lies 7355 days later: 7305 for the twenty years
// and 50 within 2020.
constexpr std::uint32_t kJulian2020_02_20 = 2458900;

enum class Layout { DBase3, VisualFoxPro, DBase7 };

// json and csv are the finished text, with the quotes and escapes of their format. An unreadable
// value is an object in JSON but its bare text in CSV, where nothing sets it apart from a readable
// one.
struct ValueCase {
    const char* name;
    Layout layout;
    char type;
    // Must equal the size of cell; the test checks this before it builds anything.
    std::uint16_t length;
    std::uint8_t decimals;
    std::string cell;  // the field's bytes in the record
    std::string json;  // its value in the JSON line
    std::string csv;   // and as a CSV item
};

// Gives GoogleTest a readable parameter for its messages instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ValueCase& c) {
    return out << c.name;
}

std::string TableOf(const ValueCase& c) {
    TableBuilder table;
    switch (c.layout) {
        case Layout::DBase3: break;
        case Layout::VisualFoxPro: table.version(0x30).backlink(); break;
        // 0x04 is also the version byte of dBase IV, so these cases depend on the reader knowing
        // the level 7 header by its structure.
        case Layout::DBase7: table.version(0x04).level7(); break;
    }
    // The record is written raw, with a blank as its deletion flag, because the binary cells must
    // reach the file unchanged, NULs included.
    return table.field("V", c.type, c.length, c.decimals).rawRecord(" " + c.cell).bytes();
}

class RecordsValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(RecordsValueTest, PrintsTheValueInEachForm) {
    const ValueCase& c = GetParam();
    // Catches a cell whose literal was cut at a NUL or miscounted. It is an ASSERT because such a
    // record would not match the length in its header, and the comparisons after it would mislead.
    ASSERT_EQ(c.cell.size(), c.length);
    TempFolder folder;
    const std::string path = folder.write("t.dbf", TableOf(c));
    const CliResult json = RunCli({"records", path});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "");
    // Length and decimals are expected as the header gives them, even where the value does not
    // follow them: the double 0.1 sits in a field of 2 decimals and still prints as 0.1.
    EXPECT_EQ(json.out, std::string("{\"columns\":[{\"name\":\"V\",\"type\":\"") + c.type +
                            "\",\"length\":" + std::to_string(c.length) +
                            ",\"decimals\":" + std::to_string(c.decimals) +
                            "}]}\n{\"recno\":0,\"deleted\":false,\"values\":[" + c.json + "]}\n");
    const CliResult csv = RunCli({"records", "--format", "csv", path});
    EXPECT_EQ(csv.status, 0);
    // The CSV form starts with a UTF-8 byte order mark and ends its lines with CR LF. The item
    // under "deleted" is empty for a record that is not deleted, which is why the second line
    // starts with a comma.
    EXPECT_EQ(csv.out,
              "\xEF\xBB\xBF"
              "deleted,V\r\n," +
                  c.csv + "\r\n");
}

// Cells that hold NULs are built with an explicit length. Currency is an integer of
// ten-thousandths, so 123456 prints as 12.3456. A dBase 7 timestamp is a big-endian double of
// milliseconds without the bit changes of Level7Double; day 730120 is 2000-01-01 when 0001-01-01
// is day 1, and 3723004 milliseconds are 01:02:03.004. Unreadable bytes are shown through the code
// page, so a byte above 0x7F takes two or three bytes in the expected UTF-8.
const ValueCase kValueCases[] = {
    // Texts lose their trailing blanks and NULs, nothing else.
    {"TextTrimmedAtTheEnd", Layout::DBase3, 'C', 8, 0, "  Ann   ", "\"  Ann\"", "  Ann"},
    {"TextEndingInNuls", Layout::DBase3, 'C', 6, 0, std::string("Ann\0\0\0", 6), "\"Ann\"", "Ann"},
    {"TextInTheCodePage", Layout::DBase3, 'C', 4, 0, "K\xf6ln", "\"K\xc3\xb6ln\"", "K\xc3\xb6ln"},
    {"TextWithQuotesAndControls", Layout::DBase3, 'C', 8, 0, "a\"b\\c\x01\t,",
     "\"a\\\"b\\\\c\\u0001\\t,\"", "\"a\"\"b\\c\x01\t,\""},
    {"TextWithALineBreak", Layout::DBase3, 'C', 4, 0, "a\r\nb", "\"a\\r\\nb\"", "\"a\r\nb\""},
    {"BlankText", Layout::DBase3, 'C', 3, 0, "   ", "\"\"", ""},
    // Numbers keep the digits the table holds.
    {"Integer", Layout::DBase3, 'N', 5, 0, "   42", "42", "42"},
    {"Decimals", Layout::DBase3, 'N', 8, 2, "   12.50", "12.50", "12.50"},
    {"NoDigitBeforeThePoint", Layout::DBase3, 'N', 4, 1, " -.5", "-0.5", "-0.5"},
    {"LeadingZerosAndPlus", Layout::DBase3, 'N', 6, 0, " +0012", "12", "12"},
    {"PointWithoutDecimals", Layout::DBase3, 'N', 4, 0, " 12.", "12", "12"},
    {"CommaForThePoint", Layout::DBase3, 'N', 4, 1, " 1,5", "1.5", "1.5"},
    {"Exponent", Layout::DBase3, 'F', 10, 0, "  1.5E+003", "1.5e003", "1.5e003"},
    {"NumberPaddedWithNuls", Layout::DBase3, 'N', 5, 0, std::string("12\0\0\0", 5), "12", "12"},
    {"BlankNumber", Layout::DBase3, 'N', 5, 0, "     ", "null", ""},
    {"NumberOfNuls", Layout::DBase3, 'F', 3, 0, std::string(3, '\0'), "null", ""},
    {"NumberTooWideForItsField", Layout::DBase3, 'N', 4, 0, "****", "{\"unreadable\":\"****\"}",
     "****"},
    {"NumberWithAThousandsSeparator", Layout::DBase3, 'N', 8, 2, "1,200.00",
     "{\"unreadable\":\"1,200.00\"}", "\"1,200.00\""},
    {"NumberWithABlankInside", Layout::DBase3, 'N', 5, 0, " 1 23", "{\"unreadable\":\" 1 23\"}",
     " 1 23"},
    {"SignAlone", Layout::DBase3, 'N', 2, 0, " -", "{\"unreadable\":\" -\"}", " -"},
    {"ExponentWithoutDigits", Layout::DBase3, 'F', 4, 0, "1.5e", "{\"unreadable\":\"1.5e\"}",
     "1.5e"},
    // Dates.
    {"Date", Layout::DBase3, 'D', 8, 0, "20240229", "\"2024-02-29\"", "2024-02-29"},
    {"BlankDate", Layout::DBase3, 'D', 8, 0, "        ", "null", ""},
    {"DateOfZeros", Layout::DBase3, 'D', 8, 0, "00000000", "null", ""},
    {"NoSuchDay", Layout::DBase3, 'D', 8, 0, "20230229", "{\"unreadable\":\"20230229\"}",
     "20230229"},
    {"DateOfLetters", Layout::DBase3, 'D', 8, 0, "NotADate", "{\"unreadable\":\"NotADate\"}",
     "NotADate"},
    {"DateOfYearZero", Layout::DBase3, 'D', 8, 0, "00000101", "{\"unreadable\":\"00000101\"}",
     "00000101"},
    // Logicals.
    {"True", Layout::DBase3, 'L', 1, 0, "T", "true", "true"},
    {"LowerCaseYes", Layout::DBase3, 'L', 1, 0, "y", "true", "true"},
    {"False", Layout::DBase3, 'L', 1, 0, "F", "false", "false"},
    {"LowerCaseNo", Layout::DBase3, 'L', 1, 0, "n", "false", "false"},
    {"UnknownLogical", Layout::DBase3, 'L', 1, 0, "?", "null", ""},
    {"BlankLogical", Layout::DBase3, 'L', 1, 0, " ", "null", ""},
    {"NoLogical", Layout::DBase3, 'L', 1, 0, "X", "{\"unreadable\":\"X\"}", "X"},
    {"TypeNoProgramWrites", Layout::DBase3, 'X', 3, 0, "abc", "{\"unreadable\":\"abc\"}", "abc"},
    // Visual FoxPro's binary types, little-endian.
    {"FoxProInteger", Layout::VisualFoxPro, 'I', 4, 0, LittleEndian(std::uint32_t(-7), 4), "-7",
     "-7"},
    {"LowestInteger", Layout::VisualFoxPro, 'I', 4, 0, LittleEndian(0x80000000u, 4), "-2147483648",
     "-2147483648"},
    {"IntegerOfThreeBytes", Layout::VisualFoxPro, 'I', 3, 0, "\x01\x02\x03",
     "{\"unreadable\":\"\\u0001\\u0002\\u0003\"}", "\x01\x02\x03"},
    {"Currency", Layout::VisualFoxPro, 'Y', 8, 4, LittleEndian(123456, 8), "12.3456", "12.3456"},
    {"NegativeCurrency", Layout::VisualFoxPro, 'Y', 8, 4, LittleEndian(std::uint64_t(-1), 8),
     "-0.0001", "-0.0001"},
    {"LowestCurrency", Layout::VisualFoxPro, 'Y', 8, 4, LittleEndian(std::uint64_t{1} << 63, 8),
     "-922337203685477.5808", "-922337203685477.5808"},
    {"Double", Layout::VisualFoxPro, 'B', 8, 2, LittleEndian(BitsOf(0.1), 8), "0.1", "0.1"},
    {"NegativeZero", Layout::VisualFoxPro, 'B', 8, 0, LittleEndian(BitsOf(-0.0), 8), "-0", "-0"},
    {"SmallestDouble", Layout::VisualFoxPro, 'B', 8, 0,
     LittleEndian(BitsOf(std::numeric_limits<double>::denorm_min()), 8), "5e-324", "5e-324"},
    {"NotANumber", Layout::VisualFoxPro, 'B', 8, 0,
     LittleEndian(BitsOf(std::numeric_limits<double>::quiet_NaN()), 8), "\"NaN\"", "NaN"},
    {"Infinity", Layout::VisualFoxPro, 'B', 8, 0,
     LittleEndian(BitsOf(std::numeric_limits<double>::infinity()), 8), "\"Infinity\"", "Infinity"},
    {"MinusInfinity", Layout::VisualFoxPro, 'B', 8, 0,
     LittleEndian(BitsOf(-std::numeric_limits<double>::infinity()), 8), "\"-Infinity\"",
     "-Infinity"},
    {"DateTime", Layout::VisualFoxPro, 'T', 8, 0,
     VisualDateTime(kJulian2020_02_20, (20 * 3600 + 20 * 60 + 20) * 1000),
     "\"2020-02-20T20:20:20\"", "2020-02-20T20:20:20"},
    {"DateTimeWithMilliseconds", Layout::VisualFoxPro, 'T', 8, 0,
     VisualDateTime(kJulian2020_02_20, 5), "\"2020-02-20T00:00:00.005\"",
     "2020-02-20T00:00:00.005"},
    {"DateTimeOfZeros", Layout::VisualFoxPro, 'T', 8, 0, VisualDateTime(0, 0), "null", ""},
    {"BlankDateTime", Layout::VisualFoxPro, 'T', 8, 0, "        ", "null", ""},
    {"DateTimePastMidnight", Layout::VisualFoxPro, 'T', 8, 0,
     VisualDateTime(kJulian2020_02_20, 86400000),
     // 2458900 is 14 85 25 00, 0x85 an ellipsis in Windows-1252.
     "{\"unreadable\":\"\\u0014\xe2\x80\xa6%\\u0000\\u0000\\\\&\\u0005\"}",
     std::string("\x14\xe2\x80\xa6%\0\0\\&\x05", 10)},
    {"TimeOnDayZero", Layout::VisualFoxPro, 'T', 8, 0, VisualDateTime(0, 1000),
     "{\"unreadable\":\"\\u0000\\u0000\\u0000\\u0000\xc3\xa8\\u0003\\u0000\\u0000\"}",
     std::string("\0\0\0\0\xc3\xa8\x03\0\0", 9)},
    // dBase 7's, big-endian so that they sort as bytes.
    {"Level7Integer", Layout::DBase7, 'I', 4, 0, BigEndian(0x80000001u, 4), "1", "1"},
    {"Level7MinusOne", Layout::DBase7, 'I', 4, 0, BigEndian(0x7FFFFFFFu, 4), "-1", "-1"},
    {"Level7LowestInteger", Layout::DBase7, 'I', 4, 0, BigEndian(0, 4), "-2147483648",
     "-2147483648"},
    {"Level7AutoIncrement", Layout::DBase7, '+', 4, 0, BigEndian(0x80000000u + 5000000, 4),
     "5000000", "5000000"},
    {"Level7Double", Layout::DBase7, 'O', 8, 0, Level7Double(43.65), "43.65", "43.65"},
    {"Level7NegativeDouble", Layout::DBase7, 'O', 8, 0, Level7Double(-199.99), "-199.99",
     "-199.99"},
    {"Level7Zero", Layout::DBase7, 'O', 8, 0, Level7Double(0), "0", "0"},
    {"Level7Timestamp", Layout::DBase7, '@', 8, 0,
     BigEndian(BitsOf(730120.0 * 86400000 + 3723004), 8), "\"2000-01-01T01:02:03.004\"",
     "2000-01-01T01:02:03.004"},
    {"Level7TimestampOfZeros", Layout::DBase7, '@', 8, 0, std::string(8, '\0'), "null", ""},
    {"Level7TimestampBeforeDayOne", Layout::DBase7, '@', 8, 0, BigEndian(BitsOf(-1.0), 8),
     "{\"unreadable\":\"\xc2\xbf\xc3\xb0\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\"}",
     std::string("\xc2\xbf\xc3\xb0\0\0\0\0\0\0", 10)},
};

INSTANTIATE_TEST_SUITE_P(Types, RecordsValueTest, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) {
                             // GoogleTest refuses names that repeat or hold anything but letters,
                             // digits and underscores, so a new case needs a name of that kind.
                             return std::string(info.param.name);
                         });

// The values records prints for a record: the JSON line's values.
std::string JsonValues(const CliResult& result, int record) {
    // The first turn of the loop steps over the heading, so record 0 is the second line. The
    // record asked for has to be in the output.
    std::size_t at = 0;
    for (int line = 0; line <= record; ++line) {
        at = result.out.find('\n', at) + 1;
    }
    // 10 is the length of the searched text itself, which leaves start just behind the opening
    // bracket.
    const std::size_t start = result.out.find("\"values\":[", at) + 10;
    // The end is looked for together with its line break. A bracket or brace inside a text cannot
    // end the values early, because line breaks within JSON strings are escaped.
    return result.out.substr(start, result.out.find("]}\n", start) - start);
}

// Visual FoxPro's _NullFlags: a bit per nullable field and, before it, one
// per V and Q field saying its value is shorter than the field, its length
// in the field's last byte. NAME's bits are 0 and 1, CODE's 2, NOTE's 3.
TEST(RecordsNullFlagsTest, SayWhichValuesAreNullAndWhichAreShort) {
    struct Case {
        const char* name;
        // A whole record of 15 bytes: the deletion flag, 6 for NAME, 4 for CODE, 3 for NOTE and
        // the flag byte last.
        std::string record;
        std::string values;
    };
    const std::string bytes = std::string("\x01\x02\x03\x04", 4);
    // With flags 0x05, bits 0 and 2 mark NAME and CODE as short: NAME's last byte is 3, so it is
    // "ab " with its blank kept, and CODE's is 1, leaving one byte. With 0x0A, bits 1 and 3 make
    // NAME and NOTE null whatever their bytes hold. With no bit set the last byte is data, as the
    // "f" of "abcdef" is. A length of 6 exceeds the 5 bytes left beside the length byte, so that
    // value is unreadable.
    const Case cases[] = {
        {"FullValues", " abcdef" + bytes + "xy " + '\x00',
         "\"abcdef\",{\"base64\":\"AQIDBA==\"},\"xy\""},
        {"ShortValues", std::string(" ab \0\0\x03\x01\0\0\x01", 11) + "xy " + '\x05',
         "\"ab \",{\"base64\":\"AQ==\"},\"xy\""},
        {"EmptyVarchar", std::string(7, '\0').replace(0, 1, " ") + bytes + "   " + '\x01',
         "\"\",{\"base64\":\"AQIDBA==\"},\"\""},
        {"Nulls", " abcdef" + bytes + "xy " + '\x0A', "null,{\"base64\":\"AQIDBA==\"},null"},
        {"LengthPastTheField", " abcde\x06" + bytes + "xy " + '\x01',
         "{\"unreadable\":\"abcde\\u0006\"},{\"base64\":\"AQIDBA==\"},\"xy\""},
    };
    TableBuilder table;
    table.version(0x30).backlink();
    // The order of the fields and their flags decides which bit belongs to which, so adding or
    // moving a field here means working out the flag bytes of the cases again.
    table.field("NAME", 'V', 6).flags(0x02).field("CODE", 'Q', 4).field("NOTE", 'C', 3).flags(0x02);
    table.field("_NullFlags", '0', 1).flags(0x05);
    for (const Case& c : cases) {
        table.rawRecord(c.record);
    }
    TempFolder folder;
    const CliResult result = RunCli({"records", folder.write("t.dbf", table.bytes())});
    EXPECT_EQ(result.status, 0);
    // _NullFlags is a field of the table but must not appear among the columns, nor its byte among
    // the values.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              "{\"columns\":[{\"name\":\"NAME\",\"type\":\"V\",\"length\":6,\"decimals\":0},"
              "{\"name\":\"CODE\",\"type\":\"Q\",\"length\":4,\"decimals\":0},"
              "{\"name\":\"NOTE\",\"type\":\"C\",\"length\":3,\"decimals\":0}]}");
    // The records were added in the order of the cases, so a case's index is also its record
    // number.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(JsonValues(result, static_cast<int>(i)), cases[i].values) << cases[i].name;
    }
}

// Past eight bits the flags take a second byte.
TEST(RecordsNullFlagsTest, TheNinthBitIsInTheSecondByte) {
    TableBuilder table;
    table.version(0x30).backlink();
    std::string record = " ";
    for (int i = 0; i < 9; ++i) {
        // Nullable logicals take one bit apiece, so L0 to L7 fill the first byte and L8 gets the
        // lowest bit of the second.
        table.field("L" + std::to_string(i), 'L', 1).flags(0x02);
        record += "T";
    }
    // The two flag bytes are 00 01, which sets bit 8 alone. Their length is given because the
    // first is a NUL.
    table.field("_NullFlags", '0', 2).flags(0x05).rawRecord(record + std::string("\x00\x01", 2));
    TempFolder folder;
    const CliResult result = RunCli({"records", folder.write("t.dbf", table.bytes())});
    // L8 holds a "T" like the others, so its null can come from nowhere but the second flag byte.
    EXPECT_EQ(JsonValues(result, 0), "true,true,true,true,true,true,true,true,null");
}

}  // namespace
}  // namespace tabulon
