#pragma once

#include <string>

namespace tabulon::writers {

// The name of the sheet that holds a table: its file name without the
// extension, in UTF-8 (a name that is not UTF-8 is read as Windows-1252), made
// a name a spreadsheet accepts: none of []:*?/\ (each becomes _), no
// apostrophe at either end, at most 31 characters, not empty and not the
// reserved "History".
std::string SheetNameForTable(const std::string& tablePath);

}  // namespace tabulon::writers
