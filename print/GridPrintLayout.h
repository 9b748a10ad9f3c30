#pragma once

#include <vector>

namespace tabulon {

// One printed page: a run of columns (positions in print order) and a run of rows.
struct PrintedPage {
    int firstColumn = 0;
    int columnCount = 0;
    int firstRow = 0;
    int rowCount = 0;
};

// Where a listing falls on paper. The columns, in print order, are cut into
// bands no wider than the page; each band is printed down all the rows before
// the next band starts, so a wide listing reads as a strip of pages per band.
// A listing without rows still prints its headings, one page per band.
class GridPrintLayout {
public:
    // Widths and page width in the same units; a column wider than the page
    // is cut to the page's width. rowsPerPage is at least 1.
    GridPrintLayout(const std::vector<double>& columnWidths, double pageWidth, int rowCount,
                    int rowsPerPage);

    const std::vector<PrintedPage>& Pages() const { return m_pages; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    int RowsPerPage() const { return m_rowsPerPage; }
    double ColumnWidth(int position) const { return m_columnWidths[position]; }

private:
    std::vector<double> m_columnWidths;
    int m_rowsPerPage;
    std::vector<PrintedPage> m_pages;
};

}  // namespace tabulon
