#pragma once

#include <string>

namespace tabulon::writers {

// The name of the sheet that holds a table: its file name without the
// extension, in UTF-8 (a name that is not UTF-8 is read as Windows-1252), made
// a name a spreadsheet accepts: none of []:*?/\ (each becomes _), no
// apostrophe at either end, at most 31 characters, not empty and not the
// reserved "History".
std::string SheetNameForTable(const std::string& tablePath);

// The name of the number-th sheet of a table whose first is named sheetName,
// for tables with more records than a sheet has rows: sheetName itself for the
// first, then "sheetName (2)", "sheetName (3)" and on, sheetName cut to keep
// the whole within 31 characters.
std::string NumberedSheetName(const std::string& sheetName, int number);

}  // namespace tabulon::writers
