/*
 * Turns cell values into padded lines of text appended to the caller's string. Begin escapes and
 * measures the names, AddCell appends a value's shown form to one shared buffer and notes where it
 * ends, and EndRow either keeps the row or writes it at once. Finish ends the measuring: it writes
 * the heading and the held rows, after which the widths no longer change. Begin must come first,
 * and a row needs as many AddCell calls as there are names before its EndRow.
 */
#include "AlignedRows.h"

#include <algorithm>
#include <cstdint>

namespace tabulon::writers {

namespace {

constexpr std::string_view kGap = "  ";

struct Range {
    char32_t first;
    char32_t last;
};

// Characters a terminal gives two columns: the East Asian wide and full-width
// blocks and the pictographs.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

// Characters drawn over the one before them, and those of no width.
constexpr Range kNoWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

template <std::size_t N>
bool Within(const Range (&ranges)[N], char32_t c) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const Range& range) { return c >= range.first && c <= range.last; });
}

// The character text begins with and its length in bytes; a length of 0
// where the bytes are no UTF-8.
std::size_t Utf8Character(std::string_view text, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // 0x80 to 0xC1 and 0xF5 upwards can't start a character: they are continuation bytes, leads of
    // overlong two-byte forms, or leads beyond U+10FFFF.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                        : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // E2 82 AC gives 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 0x20AC.
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    return overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? 0 : length;
}

std::size_t CharacterWidth(char32_t c) {
    return Within(kNoWidth, c) ? 0 : Within(kWide, c) ? 2 : 1;
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    out.append(escaped, sizeof escaped);
}

// text as shown: control characters, backslashes and bytes that are no
// UTF-8 escaped; its width returned.
std::size_t AppendShown(std::string& out, std::string_view text) {
    std::size_t width = 0;
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = Utf8Character(text, c);
        const std::size_t before = out.size();
        // Must be tested before c, which may hold a half-built value when decoding fails.
        if (length == 0) {
            AppendEscapedByte(out, static_cast<unsigned char>(text[0]));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscapedByte(out, static_cast<unsigned char>(c));
        } else {
            out.append(text.data(), length);
            width += CharacterWidth(c);
            text.remove_prefix(length);
            continue;
        }
        width += out.size() - before;  // an escape's characters are ASCII
        // A malformed byte has length 0, so at least one byte is dropped or the loop would never
        // end.
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return width;
}

}  // namespace

std::size_t TerminalWidth(std::string_view utf8) {
    std::size_t width = 0;
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = Utf8Character(utf8, c);
        // A malformed byte counts as one column here, whereas AppendShown counts the four of its
        // escape.
        width += length ? CharacterWidth(c) : 1;
        utf8.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return width;
}

void AlignedRows::Begin(std::string& out, const std::vector<std::string>& names) {
    Finish(out);
    if (m_begun) {
        out += '\n';
    }
    m_begun = true;
    m_measuring = true;
    m_columns = names.size();
    m_names.clear();
    m_widths.clear();
    for (const std::string& name : names) {
        m_names.emplace_back();
        m_widths.push_back(AppendShown(m_names.back(), name));
    }
}

void AlignedRows::AddCell(std::string_view text, bool toTheRight) {
    const std::size_t width = AppendShown(m_held, text);
    // Held cells run on from row to row, so the remainder is the column: with 3 columns and 7
    // cells held, the next is column 1 of the third row.
    const std::size_t column = m_cells.size() % std::max<std::size_t>(m_columns, 1);
    if (m_measuring) {
        m_widths[column] = std::max(m_widths[column], width);
    }
    m_cells.push_back({m_held.size(), width, toTheRight});
}

void AlignedRows::EndRow(std::string& out) {
    if (!m_measuring) {
        // The widths are settled and the buffers hold just this row, so its text starts at 0;
        // clearing them keeps that true for the next.
        WriteRow(out, m_cells.data(), 0);
        m_cells.clear();
        m_held.clear();
        return;
    }
    if (++m_heldRows == kMeasuredRows) {
        Finish(out);
    }
}

void AlignedRows::Finish(std::string& out) {
    if (!m_measuring) {
        return;
    }
    m_measuring = false;
    WriteHeading(out);
    std::size_t begin = 0;
    for (std::size_t row = 0; row < m_heldRows; ++row) {
        const Cell* cells = m_cells.data() + row * m_columns;
        WriteRow(out, cells, begin);
        // A row's text starts where the last cell of the row before it ended.
        begin = m_columns ? cells[m_columns - 1].end : begin;
    }
    m_heldRows = 0;
    m_cells.clear();
    m_held.clear();
}

void AlignedRows::WriteHeading(std::string& out) {
    for (std::size_t i = 0; i < m_columns; ++i) {
        out += i ? kGap : "";
        out += m_names[i];
        if (i + 1 < m_columns) {
            // Can't wrap below zero: the width started as this name's own and only grows. The last
            // name gets no padding, which avoids trailing blanks.
            out.append(m_widths[i] - TerminalWidth(m_names[i]), ' ');
        }
    }
    out += '\n';
    for (std::size_t i = 0; i < m_columns; ++i) {
        out += i ? kGap : "";
        out.append(std::max<std::size_t>(m_widths[i], 1), '-');
    }
    out += '\n';
}

void AlignedRows::WriteRow(std::string& out, const Cell* cells, std::size_t begin) {
    for (std::size_t i = 0; i < m_columns; ++i) {
        const Cell& cell = cells[i];
        // Rows after the measured ones may be wider than their column. A cell of 7 in a column of
        // 5 gets no padding, where the unsigned difference would wrap to a huge count.
        const std::size_t padding = m_widths[i] > cell.width ? m_widths[i] - cell.width : 0;
        out += i ? kGap : "";
        if (cell.toTheRight) {
            out.append(padding, ' ');
        }
        out.append(m_held, begin, cell.end - begin);
        if (!cell.toTheRight && i + 1 < m_columns) {
            out.append(padding, ' ');
        }
        begin = cell.end;
    }
    out += '\n';
}

}  // namespace tabulon::writers
