#pragma once

#include <string_view>

#include "table/DbfFieldDescriptor.h"

namespace tabulon::writers {

// What a cell of the table becomes in a spreadsheet, by its field's type.
struct SpreadsheetCell {
    enum class Kind { Empty, Number, Date, DateText, Boolean, Text };

    Kind kind = Kind::Empty;
    double number = 0;
    int year = 0, month = 0, day = 0;
    bool boolean = false;
    std::string_view text;  // the cell's bytes, trimmed at the end
};

// N and F cells become numbers, D cells dates (stored yyyymmdd, 1900 and later,
// as a spreadsheet counts days), L cells booleans (T, Y true; F, N false; either
// case), where their text parses: a blank or malformed value becomes an empty
// cell, never a wrong number. Dates before 1 March 1900 are DateText, to be
// written as yyyy-mm-dd text: spreadsheet programs disagree on their day
// numbers (Excel's count holds a 29 February 1900, LibreOffice's does not), so
// as dates they would show a day apart from one program to the next. A number
// with more significant digits than a spreadsheet keeps (15) stays text, so its
// digits are not changed. Cells of every other type are text without their
// trailing white space.
SpreadsheetCell ToSpreadsheetCell(const DbfFieldDescriptor& field, std::string_view cell);

}  // namespace tabulon::writers
