#pragma once

#include <string>

namespace tabulon::test {

// The hint the column definitions and the data listing show after a listing,
// as the user reads it in its box.
inline constexpr char kSortHint[] =
    "INFO: Click on any column header to sort accending\n"
    "or desending. Please try drag and drop feature:Drag\n"
    "one column header, and drop it on other column header.";

// The same as tabulon-cli prints it on standard error, ending its line.
inline const std::string kPrintedSortHint = std::string(kSortHint) + "\n";

}  // namespace tabulon::test
