#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Grid.h"
#include "table/Reporter.h"
#include "table/TableSource.h"

namespace tabulon {

// What the Goto dialog shows, over itself, when its number is not 1 or more.
inline constexpr const char* kRecordNumberRefusal = "Enter a number larger than 0.";

// The number the Goto box's text stands for, read as atoi reads it: white
// space skipped, an optional sign, the decimal digits up to the first other
// character; no digits give 0. A number beyond the signed 32-bit range gives
// the nearest limit, so a huge number lists nothing instead of records from a
// wrapped number.
std::int32_t ConvertRecordNumber(std::string_view text);

// The dialog accepts 1 and more; it refuses the rest with kRecordNumberRefusal
// and stays open.
inline bool IsAcceptedRecordNumber(std::int32_t number) {
    return number > 0;
}

// Lists up to 25 records of the table from record number target on
// (records count from 0 in file order), the last one listed at the top, each
// labelled with its number in at least four characters; a target at or beyond
// the record count lists none. The wait cursor covers the load and the
// listing; the grid is finished afterwards. After a failed load, whose message
// has been shown, it returns false with the grid as it was, styles included.
// The path check belongs before the dialog and is not repeated here.
bool ListRecordsFrom(Grid& grid, TableSource source, std::int32_t target, Reporter& reporter);

}  // namespace tabulon
