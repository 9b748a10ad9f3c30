/*
 * Prints a filled grid as tab-separated lines to a C stream, headings first, with one LinePrinter
 * serving all the lines. The stream stays the caller's: it is neither flushed nor closed here.
 */
#include "GridPrinter.h"

#include <string>

namespace tabulon {

namespace {

// Kept in the unnamed namespace so that the name cannot clash with a class called the same
// elsewhere in the program.
class LinePrinter {
public:
    LinePrinter(std::FILE* out, const TextDecoder* decoder) : m_out(out), m_decoder(decoder) {}

    void Cell(int column, const std::string& text) {
        if (column > 0) {
            std::fputc('\t', m_out);
        }
        if (m_decoder) {
            m_decoded.clear();
            m_decoder->AppendUtf8(text, m_decoded);
            std::fwrite(m_decoded.data(), 1, m_decoded.size(), m_out);
        } else {
            // Written by length, so a zero byte within a cell is passed on instead of ending the
            // text.
            std::fwrite(text.data(), 1, text.size(), m_out);
        }
    }
    void End() { std::fputc('\n', m_out); }

private:
    std::FILE* m_out;
    const TextDecoder* m_decoder;
    std::string m_decoded;
};

}  // namespace

void PrintGrid(const Grid& grid, std::FILE* out, const TextDecoder* decoder) {
    LinePrinter line(out, decoder);
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        line.Cell(column, grid.Column(column).heading);
    }
    line.End();
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            line.Cell(column, grid.GetItemText(row, column));
        }
        line.End();
    }
}

}  // namespace tabulon
