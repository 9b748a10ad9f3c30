#include "SortRows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tabulon {

namespace {

// Both rows' attributes are read before either row is written, so each row
// ends with the other's texts, image, value and state bits.
void ExchangeRows(Grid& grid, int i, int j) {
    const int columns = grid.ColumnCount();
    std::vector<std::string> saved;
    saved.reserve(columns);
    for (int k = 0; k < columns; ++k) {
        saved.push_back(grid.GetItemText(i, k));
    }
    const GridRowAttributes attributesOfI = grid.GetItemAttributes(i);
    const GridRowAttributes attributesOfJ = grid.GetItemAttributes(j);
    for (int k = 0; k < columns; ++k) {
        grid.SetItemText(i, k, grid.GetItemText(j, k));
    }
    grid.SetItemAttributes(i, attributesOfJ);
    for (int k = 0; k < columns; ++k) {
        grid.SetItemText(j, k, std::move(saved[k]));
    }
    grid.SetItemAttributes(j, attributesOfI);
}

}  // namespace

int CompareCellTexts(std::string_view left, std::string_view right) {
    const std::size_t common = std::min(left.size(), right.size());
    if (common > 0) {
        if (const int order = std::memcmp(left.data(), right.data(), common)) {
            return order;
        }
    }
    return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
}

int SortRows(Grid& grid, int column, int ascending, int low, int high, Reporter& reporter) {
    WaitCursor waitCursor(reporter);
    if (column < 0 || column >= grid.ColumnCount()) {
        return 0;
    }
    if (high == -1) {
        high = grid.RowCount() - 1;
    }
    // Only the click and the recursion call this, always inside the grid; a
    // range reaching outside it is refused rather than sorted half.
    if (high <= low || low < 0 || high >= grid.RowCount()) {
        return 0;
    }

    // The middle row's text, copied: the exchanges below do not move the pivot.
    const std::string pivot = grid.GetItemText(low + (high - low) / 2, column);
    const auto before = [ascending](std::string_view text, std::string_view other) {
        const int order = CompareCellTexts(text, other);
        return ascending ? order < 0 : order > 0;
    };
    const auto text = [&grid, column](int row) -> const std::string& {
        return grid.GetItemText(row, column);
    };

    int i = low;
    int j = high;
    do {
        while (i < high && before(text(i), pivot)) {
            ++i;
        }
        while (j > low && before(pivot, text(j))) {
            --j;
        }
        if (i <= j) {
            if (CompareCellTexts(text(i), text(j)) != 0) {
                ExchangeRows(grid, i, j);
            }
            ++i;
            --j;
        }
    } while (i <= j);

    if (low < j) {
        SortRows(grid, column, ascending, low, j, reporter);
    }
    if (i < high) {
        SortRows(grid, column, ascending, i, high, reporter);
    }
    return 1;
}

}  // namespace tabulon
