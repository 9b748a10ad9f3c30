#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::writers {

// Rows laid out in columns for reading on a terminal: a heading line of the
// columns' names, a line of dashes under each, then the rows, numbers to
// the right. The widths come from the heading and the first kMeasuredRows
// rows, which are held until then, so memory stays flat on any number of
// rows; a later, wider value only widens its own line and is never cut.
// Line breaks, tabs and other control characters of a value are shown as
// escapes (\n, \t, \x01) and a backslash as \\, so that each row keeps to
// one line and no value is mistaken for another.
class AlignedRows {
public:
    static constexpr std::size_t kMeasuredRows = 1000;

    // Begins a table of these columns: what the last one holds is written first.
    void Begin(std::string& out, const std::vector<std::string>& names);
    // The next value of the row being made (UTF-8).
    void AddCell(std::string_view text, bool toTheRight);
    // Ends the row; written to out once the widths are known.
    void EndRow(std::string& out);
    // Writes what is held: the heading and rows of a table with fewer rows
    // than are measured.
    void Finish(std::string& out);

private:
    struct Cell {
        std::size_t end;  // in m_held
        std::size_t width;
        bool toTheRight;
    };

    void WriteHeading(std::string& out);
    void WriteRow(std::string& out, const Cell* cells, std::size_t begin);

    std::size_t m_columns = 0;
    bool m_measuring = false;
    bool m_begun = false;
    std::vector<std::size_t> m_widths;
    std::vector<std::string> m_names;
    // The rows held while measuring: their shown texts one after another,
    // and each cell's end among them.
    std::string m_held;
    std::vector<Cell> m_cells;
    std::size_t m_heldRows = 0;
    // The row being made once the widths are known.
    std::size_t m_rowBegin = 0;
};

// The columns of a terminal text takes: a character one, a wide East Asian
// one two, a combining mark none.
std::size_t TerminalWidth(std::string_view utf8);

}  // namespace tabulon::writers
