#pragma once

#include <string>
#include <string_view>

#include "Grid.h"
#include "table/Reporter.h"
#include "table/ScanPlan.h"
#include "table/TableSource.h"

namespace tabulon {

// What the Query dialog shows, over itself, when its text is empty.
inline constexpr const char* kEmptyCriteriaRefusal = "Sorry! you must enter search criteria";

// What it shows when the text holds a character the table's code page has no
// byte for: matched as some other byte, it would find the wrong records.
inline constexpr const char* kUnencodableCriteriaRefusal =
    "Sorry! the search criteria hold a character this table cannot contain";

// The dialog accepts any text of at least one character, blanks included.
inline bool IsAcceptedCriteria(std::string_view criteria) {
    return !criteria.empty();
}

// Lists the first 25 records of the table whose text (the record up to
// its first NUL: the deletion flag and the fields run together, no separator)
// contains criteria, a to z matching regardless of case; the last one listed
// at the top, each labelled with its number (counting from 0) in at least five
// characters. Criteria are bytes, matched against the table's bytes. The
// search ends once it has the first 25, in chunks of the table on the plan's
// threads. The wait cursor covers the load and the search; the grid is finished
// afterwards. After a failed load, whose message has been shown, it returns
// false with the grid as it was, styles included. The path check belongs
// before the dialog and is not repeated here.
bool ListMatchingRecords(Grid& grid, TableSource source, std::string_view criteria,
                         Reporter& reporter, const ScanPlan& plan = ScanPlan::ForThisMachine());

}  // namespace tabulon
