/*
 * Carries a view's selection and current row across a reordering of the grid, by way of two state
 * bits in each row. Storing must come before the rows move and restoring after; both take model
 * row numbers to be grid row numbers.
 */
#include "SelectionInRowState.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <algorithm>
#include <vector>

namespace tabulon {

void StoreRowSelection(const QItemSelectionModel& selection, Grid& grid) {
    // A row with any cell selected counts as selected, as the grid knows only
    // whole rows.
    std::vector<bool> selected(static_cast<std::size_t>(grid.RowCount()), false);
    for (const QItemSelectionRange& range : selection.selection()) {
        for (int row = range.top(); row <= range.bottom() && row < grid.RowCount(); ++row) {
            selected[static_cast<std::size_t>(row)] = true;
        }
    }
    // Without a current index this is -1, which matches no row, so the focus bit is cleared
    // everywhere.
    const int current = selection.currentIndex().row();
    for (int row = 0; row < grid.RowCount(); ++row) {
        GridRowAttributes attributes = grid.GetItemAttributes(row);
        // Other state bits pass through unchanged.
        std::uint32_t state = attributes.state & ~(kRowSelected | kRowFocused);
        if (selected[static_cast<std::size_t>(row)]) {
            state |= kRowSelected;
        }
        if (row == current) {
            state |= kRowFocused;
        }
        if (state != attributes.state) {
            attributes.state = state;
            grid.SetItemAttributes(row, attributes);
        }
    }
}

void RestoreRowSelection(const Grid& grid, QItemSelectionModel& selection) {
    const QAbstractItemModel& model = *selection.model();
    const int columns = grid.ColumnCount();
    if (columns == 0) {
        return;
    }
    QItemSelection rows;
    int focused = -1;
    int runStart = -1;
    // Runs one step past the last row, where the state counts as 0, to close a run that reaches
    // the end: with rows 2 to 4 of five selected, row 5 closes the range 2 to 4.
    for (int row = 0; row <= grid.RowCount(); ++row) {
        const std::uint32_t state = row < grid.RowCount() ? grid.GetItemAttributes(row).state : 0;
        if (state & kRowFocused) {
            focused = row;
        }
        const bool selected = (state & kRowSelected) != 0;
        if (selected && runStart < 0) {
            runStart = row;
        } else if (!selected && runStart >= 0) {
            rows.select(model.index(runStart, 0), model.index(row - 1, columns - 1));
            runStart = -1;
        }
    }
    const int currentColumn = std::max(selection.currentIndex().column(), 0);
    // With no selected rows this still clears the old selection.
    selection.select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (focused >= 0) {
        // NoUpdate moves the current cell without disturbing the selection just made.
        selection.setCurrentIndex(model.index(focused, currentColumn),
                                  QItemSelectionModel::NoUpdate);
    }
}

}  // namespace tabulon
