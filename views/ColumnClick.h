#pragma once

#include <vector>

#include "Grid.h"
#include "table/Reporter.h"

namespace tabulon {

// One flag per column index: 1 when that column was last sorted ascending, 0
// when it was last sorted descending or never. The view owns the array for its
// whole life; no listing and no change of table resets it.
using SortTurns = std::vector<unsigned>;

// Advances the turn of a column index and returns its new flag, growing the
// array with zeros up to that index first: a column's first click sorts
// ascending, the next descending, and so on. A negative index has no turn and
// gives 0, changing nothing.
unsigned ToggleSortTurn(SortTurns& arrSortAscending, int column);

// A click on the header of column (its logical index, wherever it was dragged
// to): toggles the column's turn, then sorts the whole grid on that column in
// the new direction. The turn advances even when the sort moves nothing.
void SortOnColumnClick(Grid& grid, SortTurns& arrSortAscending, int column, Reporter& reporter);

}  // namespace tabulon
