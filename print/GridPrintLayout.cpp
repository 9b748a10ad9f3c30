/*
 * Works out all pages in the constructor: columns are gathered greedily into bands, and each band
 * is then cut into pages of rows.
 */
#include "GridPrintLayout.h"

#include <algorithm>

namespace tabulon {

GridPrintLayout::GridPrintLayout(const std::vector<double>& columnWidths, double pageWidth,
                                 int rowCount, int rowsPerPage)
    : m_rowsPerPage(std::max(rowsPerPage, 1)) {
    for (double width : columnWidths) {
        m_columnWidths.push_back(std::min(width, pageWidth));
    }
    const int columns = static_cast<int>(m_columnWidths.size());
    int first = 0;
    while (first < columns) {
        int count = 1;
        double used = m_columnWidths[first];
        // On a page 100 wide, columns of 40, 50 and 30 make bands of two and one, since 90 + 30 is
        // too wide.
        while (first + count < columns && used + m_columnWidths[first + count] <= pageWidth) {
            used += m_columnWidths[first + count];
            ++count;
        }
        int row = 0;
        // The body runs once even without rows, for the headings.
        do {
            const int rows = std::min(m_rowsPerPage, rowCount - row);
            m_pages.push_back({first, count, row, rows});
            row += rows;
        } while (row < rowCount);
        first += count;
    }
}

}  // namespace tabulon
