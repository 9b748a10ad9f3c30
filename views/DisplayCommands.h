#pragma once

#include <string>

#include "Grid.h"
#include "table/Reporter.h"

namespace tabulon {

// The display commands of the result grid. Each reads the table at path
// afresh, reports its failures itself, and returns false when it failed (a
// warning after which it went on is no failure).

// One row of the header's values. Reads only the 32-byte header, so a table
// with damaged descriptors still shows it; a version other than 3 or 4 only warns.
bool ListTableInformation(Grid& grid, const std::string& path, Reporter& reporter);
// One row per field, in file order, then the sort hint.
bool ListColumnDefinitions(Grid& grid, const std::string& path, Reporter& reporter);
// The first 1000 records, the last read at the top, then the sort hint.
bool ListTableData(Grid& grid, const std::string& path, Reporter& reporter);

}  // namespace tabulon
