#pragma once

namespace tabulon {

// How a field's text becomes a spreadsheet cell.
enum class SpreadsheetRule {
    Number,   // a decimal number where the text parses, else an empty cell
    Date,     // yyyymmdd where it is a real date, else an empty cell
    Logical,  // T, Y true; F, N false; either case; else an empty cell
    Text,     // the text without its trailing white space
};

// What the viewer knows of one type letter.
struct FieldType {
    char letter;
    const char* displayName;  // as the column definitions name it
    SpreadsheetRule spreadsheetRule;
};

// The type of a letter, compared case-sensitively; a letter the table does
// not know is "Unknown" and its cells are text.
const FieldType& FieldTypeOf(char letter);

}  // namespace tabulon
