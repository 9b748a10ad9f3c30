/*
 * Prints a filled grid as tab-separated lines to a StandardOutput, headings first. PrintGrid walks
 * the rows and columns, and LinePrinter places the separators and decodes each cell where a
 * decoder was given.
 */
#include "GridLines.h"

#include <string>

namespace tabulon {

namespace {

class LinePrinter {
public:
    LinePrinter(StandardOutput& out, const TextDecoder* decoder) : m_out(out), m_decoder(decoder) {}

    void Cell(int column, const std::string& text) {
        // The tab goes before each cell but the first, so a line never ends in one.
        if (column > 0) {
            m_out.Put('\t');
        }
        if (m_decoder) {
            // AppendUtf8 adds to the buffer, so the previous cell has to be cleared out; the
            // member is reused to spare an allocation for each cell.
            m_decoded.clear();
            m_decoder->AppendUtf8(text, m_decoded);
            m_out.Write(m_decoded);
        } else {
            m_out.Write(text);
        }
    }
    void End() { m_out.Put('\n'); }

private:
    StandardOutput& m_out;
    const TextDecoder* m_decoder;
    std::string m_decoded;
};

}  // namespace

void PrintGrid(const Grid& grid, StandardOutput& out, const TextDecoder* decoder) {
    LinePrinter line(out, decoder);
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        line.Cell(column, grid.Column(column).heading);
    }
    line.End();
    for (int row = 0; row < grid.RowCount() && !out.Failed(); ++row) {
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            line.Cell(column, grid.GetItemText(row, column));
        }
        line.End();
    }
}

}  // namespace tabulon
