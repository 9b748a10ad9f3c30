/*
 * Checks that numbers turned into byte-string keys compare as the numbers themselves do. Decimal
 * texts are tested first, for equal and ordered keys and for refused input, then cell values of
 * different number kinds, whose keys must fit into one common order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "records/NumberKey.h"

namespace tabulon::records {
namespace {

// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value; the text is streamed so that a refusal names it.
std::string DecimalKey(const char* text) {
    std::string key;
    EXPECT_TRUE(AppendDecimalKey(text, key)) << text;
    return key;
}

// Each group's texts are the same number; each group is less than the next.
TEST(NumberKeyTest, DecimalKeysOrderAsTheNumbersExactly) {
    // The twenty-digit groups hold numbers that a double would round to the same 1e20, so keys
    // made by way of a double would fail here.
    const std::vector<std::vector<const char*>> groups = {
        {"-1e3", "-1000", "-1000.00", "-0.1E4"},
        {"-999.5"},
        {"-12.50", "-12.5", "-012.5"},
        {"-0.123"},
        {"-0.12"},
        {"-0.0001", "-1e-4"},
        {"0", "-0", "0.000", "+0", ".0", "0e99"},
        {"0.001"},
        {"1e-2", "0.01", ".01", "10e-3"},
        {"5", "5.", "+5"},
        {"12.5", "12.50", "+12.5", "1.25E1", "1.25e+1"},
        {"99999999999999999998"},
        {"99999999999999999999"},
        {"1e20", "100000000000000000000"},
    };
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const char* text : groups[g]) {
            SCOPED_TRACE(text);
            EXPECT_EQ(DecimalKey(text), DecimalKey(groups[g][0]));
            if (g + 1 < groups.size()) {
                EXPECT_LT(DecimalKey(text), DecimalKey(groups[g + 1][0]));
            }
        }
    }
}

TEST(NumberKeyTest, OnlyDecimalNumbersHaveKeys) {
    for (const char* text : {"", "-", "+", ".", "1.2.3", "1e", "1e+", "abc", "12 ", " 12", "1,5",
                             "0x10", "--1", "1e5.5"}) {
        SCOPED_TRACE(text);
        std::string key = "kept";
        // A refused text must leave the output as it was, so a caller can go on appending to the
        // same string.
        EXPECT_FALSE(AppendDecimalKey(text, key));
        EXPECT_EQ(key, "kept");
    }
}

TEST(NumberKeyTest, ValuesOfEveryNumberKindShareOneOrder) {
    const auto key = [](CellValue::Kind kind, std::int64_t integer, double number,
                        const char* text = "") {
        CellValue value;
        value.kind = kind;
        value.integer = integer;
        value.number = number;
        value.text = text;
        std::string out;
        EXPECT_TRUE(AppendNumberKey(value, out));
        return out;
    };
    using Kind = CellValue::Kind;
    const double infinity = std::numeric_limits<double>::infinity();
    // Currency counts ten-thousandths, so -125000 is -12.5. NaN, which compares with nothing as a
    // double, gets a fixed place after infinity.
    const std::string ordered[] = {
        key(Kind::Double, 0, -infinity),
        key(Kind::Integer, -2147483648LL, 0),
        key(Kind::Currency, -125000, 0),  // -12.5
        key(Kind::Double, 0, -0.0),
        key(Kind::Double, 0, 0.1),
        key(Kind::Number, 0, 0, "12.4"),
        key(Kind::Double, 0, 1e300),
        key(Kind::Double, 0, infinity),
        key(Kind::Double, 0, std::numeric_limits<double>::quiet_NaN()),
    };
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(ordered[i], ordered[i + 1]) << i;
    }
    EXPECT_EQ(key(Kind::Currency, -125000, 0), key(Kind::Number, 0, 0, "-12.50"));
    EXPECT_EQ(key(Kind::Integer, 0, 0), key(Kind::Double, 0, -0.0));
    CellValue text;
    text.kind = Kind::Text;
    text.text = "12";
    std::string out;
    EXPECT_FALSE(AppendNumberKey(text, out));
}

}  // namespace
}  // namespace tabulon::records
