#include "GridPrinter.h"

#include <string>

namespace tabulon {

namespace {

void PrintLine(std::FILE* out, int count, const std::string& (*cell)(const Grid&, int, int),
               const Grid& grid, int row) {
    for (int column = 0; column < count; ++column) {
        if (column > 0) {
            std::fputc('\t', out);
        }
        const std::string& text = cell(grid, row, column);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    std::fputc('\n', out);
}

const std::string& Heading(const Grid& grid, int, int column) {
    return grid.Column(column).heading;
}

const std::string& Cell(const Grid& grid, int row, int column) {
    return grid.GetItemText(row, column);
}

}  // namespace

void PrintGrid(const Grid& grid, std::FILE* out) {
    PrintLine(out, grid.ColumnCount(), Heading, grid, -1);
    for (int row = 0; row < grid.RowCount(); ++row) {
        PrintLine(out, grid.ColumnCount(), Cell, grid, row);
    }
}

}  // namespace tabulon
