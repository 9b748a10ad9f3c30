#pragma once

#include <string_view>

#include "Grid.h"
#include "table/Reporter.h"

namespace tabulon {

// Cell texts order byte by byte as unsigned bytes; a text that is a prefix of
// another orders first. Negative, zero or positive, as memcmp.
int CompareCellTexts(std::string_view left, std::string_view right);

// Sorts rows low to high (inclusive; a high of -1 is the last row) on the
// texts of column, ascending when ascending is non-zero, by exchanging whole
// rows: every cell and the row attributes. An in-place quicksort whose steps
// fix where rows with equal texts end up: the pivot is the text of the middle
// row taken once, and two rows are exchanged only when their texts differ, so
// equal rows are not kept in their previous order. Returns 1 when the range
// was partitioned, 0 when there was nothing to do (column out of range, fewer
// than two rows). Each call, recursive ones included, holds the wait cursor.
int SortRows(Grid& grid, int column, int ascending, int low, int high, Reporter& reporter);

}  // namespace tabulon
