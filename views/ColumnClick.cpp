/*
 * Turns a header click into a sort: the column's flag is flipped first, and its new value gives
 * SortRows the direction.
 */
#include "ColumnClick.h"

#include "SortRows.h"

namespace tabulon {

unsigned ToggleSortTurn(SortTurns& arrSortAscending, int column) {
    if (column < 0) {
        return 0;
    }
    // Negative columns must be gone by now: cast, -1 would become a huge index.
    const auto index = static_cast<std::size_t>(column);
    if (index >= arrSortAscending.size()) {
        arrSortAscending.resize(index + 1, 0);
    }
    arrSortAscending[index] = (arrSortAscending[index] + 1) % 2;
    return arrSortAscending[index];
}

void SortOnColumnClick(Grid& grid, SortTurns& arrSortAscending, int column, Reporter& reporter) {
    const unsigned ascending = ToggleSortTurn(arrSortAscending, column);
    SortRows(grid, column, static_cast<int>(ascending), 0, -1, reporter);
}

}  // namespace tabulon
