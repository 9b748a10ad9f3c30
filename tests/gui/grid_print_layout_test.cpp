// Where a listing's columns and rows fall on printed pages.

#include <gtest/gtest.h>

#include <vector>

#include "print/GridPrintLayout.h"

namespace tabulon::test {
namespace {

// A page as (first column, columns, first row, rows).
using Page = std::vector<int>;

// Each case is laid out and its pages compared as one list, so their order counts as well as their
// contents. In the bands case 40 + 60 just fills the 100, so columns 0 and 1 share a band and the
// 70 starts another. Three rows at two per page give rows 0 and 1, then row 2, before the next
// band begins.
TEST(GridPrintLayoutTest, ColumnsFormBandsThatArePrintedDownAllTheRowsInTurn) {
    struct Case {
        const char* name;
        std::vector<double> widths;
        int rows;
        std::vector<Page> pages;
    };
    // Pages 100 wide, 2 rows each.
    const Case cases[] = {
        {"one page", {50, 50}, 2, {{0, 2, 0, 2}}},
        {"rows over three pages", {50}, 5, {{0, 1, 0, 2}, {0, 1, 2, 2}, {0, 1, 4, 1}}},
        {"no rows: the headings alone", {50, 60}, 0, {{0, 1, 0, 0}, {1, 1, 0, 0}}},
        {"bands, each down its rows",
         {40, 60, 70},
         3,
         {{0, 2, 0, 2}, {0, 2, 2, 1}, {2, 1, 0, 2}, {2, 1, 2, 1}}},
        {"a column wider than the page stands alone",
         {30, 250, 30},
         1,
         {{0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridPrintLayout layout(c.widths, 100, c.rows, 2);
        std::vector<Page> pages;
        for (const PrintedPage& page : layout.Pages()) {
            pages.push_back({page.firstColumn, page.columnCount, page.firstRow, page.rowCount});
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(layout.PageCount(), static_cast<int>(c.pages.size()));
    }
}

TEST(GridPrintLayoutTest, AColumnWiderThanThePageIsCutToItAndRowsPerPageAreAtLeastOne) {
    // Zero rows per page is raised to one, so that every page uses up some rows. Since 30 + 100
    // exceeds 100, the columns form two bands of three pages each, six in all.
    const GridPrintLayout layout({30, 250}, 100, 3, 0);
    EXPECT_EQ(layout.ColumnWidth(0), 30);
    EXPECT_EQ(layout.ColumnWidth(1), 100);
    EXPECT_EQ(layout.RowsPerPage(), 1);
    EXPECT_EQ(layout.PageCount(), 6);
}

}  // namespace
}  // namespace tabulon::test
