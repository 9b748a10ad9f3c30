/*
 * Checks how the text of a table field becomes a typed spreadsheet cell. The field's type letter
 * picks the rule, and the text then decides between a typed value, plain text and an empty cell.
 * Text is the way out for values that a spreadsheet would change, such as long numbers and the
 * first dates of 1900.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "export/SpreadsheetCell.h"

namespace tabulon {
namespace {

using writers::SpreadsheetCell;
using Kind = SpreadsheetCell::Kind;

// The length stays 20 whatever the text, so the cases depend on the type letter and the text
// alone.
DbfFieldDescriptor Field(char type) {
    DbfFieldDescriptor field;
    field.type = type;
    field.length = 20;
    return field;
}

// The defaults let a case leave out what its kind does not use.
struct CellCase {
    char type;
    const char* cell;
    Kind kind;
    double number = 0;
    const char* text = "";
};

TEST(SpreadsheetCellTest, NumbersWhereTheTextParses) {
    // The whole text must be a number once the blanks around it are gone, so "12a" and "1 2" give
    // an empty cell. Up to 15 significant digits make a number and 16 make text. Zeros that just
    // place the point do not count, so 1 followed by 20 zeros is still a number. A value too large
    // for a double, such as 1e999, is empty.
    const CellCase cases[] = {
        {'N', "   42", Kind::Number, 42},
        {'N', " -12.50", Kind::Number, -12.5},
        {'N', "+3", Kind::Number, 3},
        {'N', "-.5", Kind::Number, -0.5},
        {'N', "7.", Kind::Number, 7},
        {'N', "  -0", Kind::Number, 0},
        {'F', " 1.5e3", Kind::Number, 1500},
        {'F', "2.5E-2 ", Kind::Number, 0.025},
        {'N', "123456789012345", Kind::Number, 123456789012345.0},
        {'N', "0.000000000000000000001", Kind::Number, 1e-21},
        {'N', "100000000000000000000", Kind::Number, 1e20},
        {'N', "", Kind::Empty},
        {'N', "     ", Kind::Empty},
        {'N', "*****", Kind::Empty},
        {'N', "12a", Kind::Empty},
        {'N', "1 2", Kind::Empty},
        {'N', "1,5", Kind::Empty},
        {'N', "1.2.3", Kind::Empty},
        {'N', "-", Kind::Empty},
        {'N', ".", Kind::Empty},
        {'N', "1e", Kind::Empty},
        {'N', "inf", Kind::Empty},
        {'N', "nan", Kind::Empty},
        {'N', "0x1A", Kind::Empty},
        {'F', "1e999", Kind::Empty},
        {'N', " 1234567890123456", Kind::Text, 0, "1234567890123456"},
        {'N', "12345678.901234567", Kind::Text, 0, "12345678.901234567"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " '" + c.cell + "'");
        const SpreadsheetCell cell = writers::ToSpreadsheetCell(Field(c.type), c.cell);
        EXPECT_EQ(cell.kind, c.kind);
        if (c.kind == Kind::Number) {
            EXPECT_EQ(cell.number, c.number);
            // Negative zero compares equal to zero, so the check above would let "-0" through with
            // its sign. This looks at the sign itself.
            EXPECT_FALSE(std::signbit(cell.number) && cell.number == 0);
        }
        if (c.kind == Kind::Text) {
            EXPECT_EQ(cell.text, c.text);
        }
    }
}

TEST(SpreadsheetCellTest, DatesFromTheirEightDigits) {
    struct DateCase {
        const char* cell;
        Kind kind;
        int year = 0, month = 0, day = 0;
    };
    // Real dates before 1 March 1900 are kept as text, because spreadsheets number those days
    // differently. 29 February 1900 is not a real date and gives an empty cell, as does a date
    // before 1900. Eight digits are required: seven, nine or dashes do not pass.
    const DateCase cases[] = {
        {"20040303", Kind::Date, 2004, 3, 3},
        {"19000301", Kind::Date, 1900, 3, 1},
        {"19001231", Kind::Date, 1900, 12, 31},
        {"19010215", Kind::Date, 1901, 2, 15},
        {"20000229", Kind::Date, 2000, 2, 29},
        {"99991231", Kind::Date, 9999, 12, 31},
        {"19000101", Kind::DateText, 1900, 1, 1},
        {"19000202", Kind::DateText, 1900, 2, 2},
        {" 19000228 ", Kind::DateText, 1900, 2, 28},
        {"        ", Kind::Empty},
        {"", Kind::Empty},
        {"18991231", Kind::Empty},
        {"19000229", Kind::Empty},
        {"20230231", Kind::Empty},
        {"20231301", Kind::Empty},
        {"20230100", Kind::Empty},
        {"00000000", Kind::Empty},
        {"2023-1-1", Kind::Empty},
        {"2023010", Kind::Empty},
        {"202301011", Kind::Empty},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.cell);
        const SpreadsheetCell cell = writers::ToSpreadsheetCell(Field('D'), c.cell);
        ASSERT_EQ(cell.kind, c.kind);
        // The parts are checked for dates kept as text too, since they are filled in there as
        // well.
        if (c.kind != Kind::Empty) {
            EXPECT_EQ(cell.year, c.year);
            EXPECT_EQ(cell.month, c.month);
            EXPECT_EQ(cell.day, c.day);
        }
    }
}

TEST(SpreadsheetCellTest, LogicalsAsBooleans) {
    for (const char* yes : {"T", "t", "Y", "y", " T "}) {
        const SpreadsheetCell cell = writers::ToSpreadsheetCell(Field('L'), yes);
        EXPECT_EQ(cell.kind, Kind::Boolean) << yes;
        EXPECT_TRUE(cell.boolean) << yes;
    }
    for (const char* no : {"F", "f", "N", "n"}) {
        const SpreadsheetCell cell = writers::ToSpreadsheetCell(Field('L'), no);
        EXPECT_EQ(cell.kind, Kind::Boolean) << no;
        EXPECT_FALSE(cell.boolean) << no;
    }
    // An unknown value must stay empty and not turn into false, which would state something the
    // table does not say.
    for (const char* unknown : {"?", " ", "", "X", "TT", "1"}) {
        EXPECT_EQ(writers::ToSpreadsheetCell(Field('L'), unknown).kind, Kind::Empty) << unknown;
    }
}

TEST(SpreadsheetCellTest, OtherTypesAreTextTrimmedAtTheEnd) {
    // Blanks and tabs go from the end but not from the start. A memo field is treated here as its
    // pointer text. The type letter is matched exactly: a small "n" is not a numeric field, so its
    // 42 remains text with the blank before it.
    const CellCase cases[] = {
        {'C', "  Ann \t ", Kind::Text, 0, "  Ann"},
        {'M', "        12", Kind::Text, 0, "        12"},
        {'C', "    ", Kind::Empty},
        {'C', "", Kind::Empty},
        {'P', "42 ", Kind::Text, 0, "42"},
        {'n', " 42", Kind::Text, 0, " 42"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " '" + c.cell + "'");
        const SpreadsheetCell cell = writers::ToSpreadsheetCell(Field(c.type), c.cell);
        EXPECT_EQ(cell.kind, c.kind);
        // Compared for empty cells too, which must carry no text.
        EXPECT_EQ(cell.text, c.text);
    }
}

}  // namespace
}  // namespace tabulon
