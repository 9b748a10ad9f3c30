/*
 * Copies a grid's headings, column widths and cell texts into plain vectors that a test can
 * compare in one step. Everything is read through the grid's own accessors, in its current column
 * and row order.
 */
#pragma once

#include <string>
#include <vector>

#include "views/Grid.h"

namespace tabulon::test {

using Rows = std::vector<std::vector<std::string>>;

inline std::vector<std::string> Headings(const Grid& grid) {
    std::vector<std::string> headings;
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        headings.push_back(grid.Column(column).heading);
    }
    return headings;
}

inline std::vector<int> Widths(const Grid& grid) {
    std::vector<int> widths;
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        widths.push_back(grid.Column(column).width);
    }
    return widths;
}

// The cells of every row, top to bottom.
inline Rows Cells(const Grid& grid) {
    // Each row is added before its cells, so a grid with rows but no columns still gives one empty
    // vector per row.
    Rows rows;
    for (int row = 0; row < grid.RowCount(); ++row) {
        rows.emplace_back();
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            rows.back().push_back(grid.GetItemText(row, column));
        }
    }
    return rows;
}

}  // namespace tabulon::test
