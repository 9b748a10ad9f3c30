/*
 * Turns rows of typed cell values into the cells of an .xlsx sheet through libxlsxwriter. The
 * constructor makes headings from the columns and hands them to m_book, which owns the file, the
 * sheets and the row position. AddRow asks m_book for the next row and passes each value to
 * WriteValue, which picks a cell type by the value's kind. What a spreadsheet can't hold exactly
 * goes through WriteText instead, which also shortens and counts overlong texts. A write that
 * libxlsxwriter refuses comes back up through these calls as false.
 */
#include "RowsWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "table/ValueText.h"

namespace tabulon::writers {

namespace {

// A cell holds 32,767 characters, counted as UTF-16 counts them.
constexpr std::size_t kCellCharacters = 32767;
constexpr int kSignificantDigitsKept = 15;
constexpr double kMaxColumnWidth = 255;
constexpr std::int64_t kMillisecondsPerMinute = 60000;

// Cuts a UTF-8 text to the characters a cell holds; true when it was cut.
bool CutToCell(std::string& utf8) {
    // The quick way out counts bytes, which is enough: no UTF-8 character has more UTF-16 units
    // than bytes, so a text this short always fits.
    if (utf8.size() <= kCellCharacters) {
        return false;
    }
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        // Characters past U+FFFF (four bytes of UTF-8) take two units.
        const std::size_t width = byte >= 0xF0 ? 2 : 1;
        // The cut falls on a character's first byte, so no character is split. With 32,766 units
        // used, a four-byte character would reach 32,768 and is left out whole, and the text ends
        // one unit short.
        if (units + width > kCellCharacters) {
            utf8.resize(i);
            return true;
        }
        units += width;
    }
    return false;
}

// The digits of a decimal text from its first to its last that is not 0.
int SignificantDigits(std::string_view decimal) {
    int position = 0, first = -1, last = -1;
    // The exponent is left out, as its digits add no precision. In "0.0120" the digits are 0, 0,
    // 1, 2, 0: first is 2, last is 3, and the result is 2. A text of zeros only gives 0.
    for (const char c : decimal.substr(0, decimal.find_first_of("eE"))) {
        if (c < '0' || c > '9') {
            continue;
        }
        if (c != '0') {
            first = first < 0 ? position : first;
            last = position;
        }
        ++position;
    }
    return first < 0 ? 0 : last - first + 1;
}

bool IsSpreadsheetDate(const CellValue& value) {
    return value.year > 1900 || (value.year == 1900 && value.month >= 3);
}

double ColumnWidth(const Column& column, std::size_t nameLength) {
    std::size_t valueWidth = column.length;
    switch (column.type) {
        case 'D': valueWidth = 10; break;  // YYYY-MM-DD
        case 'T':
        case '@': valueWidth = 19; break;  // YYYY-MM-DD HH:MM:SS
        default: break;
    }
    // One more than the longer of value and name, so a 'D' column named "ID" gets max(10, 2) + 1 =
    // 11. The name's length is in UTF-8 bytes, so a name with accents gets a little more room.
    return std::min(static_cast<double>(std::max(valueWidth, nameLength) + 1), kMaxColumnWidth);
}

std::vector<SheetedWorkbook::Heading> Headings(const std::vector<const Column*>& columns,
                                               const TextDecoder& decoder) {
    std::vector<SheetedWorkbook::Heading> headings;
    for (const Column* column : columns) {
        std::string name = decoder.ToUtf8(column->name);
        // Measured before the name is moved into the heading, which would leave nothing to
        // measure.
        const double width = ColumnWidth(*column, name.size());
        headings.push_back({std::move(name), width});
    }
    return headings;
}

}  // namespace

RowsWorkbook::RowsWorkbook(const StagedFile& output, const std::string& sheetName,
                           const std::vector<const Column*>& columns, const TextDecoder& decoder)
    : m_decoder(decoder), m_book(output, sheetName, Headings(columns, decoder)) {}

bool RowsWorkbook::AddRow(const std::vector<CellValue>& values) {
    // NextRow also sets the number that m_book.Row() gives, so it must come before any WriteValue.
    // The row is used up even if a value then fails, and the cells already written stay in it.
    lxw_worksheet* sheet = m_book.NextRow();
    if (!sheet) {
        return false;
    }
    for (lxw_col_t column = 0; column < values.size(); ++column) {
        if (!WriteValue(sheet, column, values[column])) {
            return false;
        }
    }
    return true;
}

bool RowsWorkbook::WriteText(lxw_worksheet* sheet, std::uint16_t column, std::string text) {
    // No cell is written for an empty text, and that counts as success.
    if (text.empty()) {
        return true;
    }
    m_cutTexts += CutToCell(text);
    return worksheet_write_string(sheet, m_book.Row(), column, text.c_str(), nullptr) ==
           LXW_NO_ERROR;
}

bool RowsWorkbook::WriteValue(lxw_worksheet* sheet, std::uint16_t column, const CellValue& value) {
    const std::uint32_t row = m_book.Row();
    std::string text;
    switch (value.kind) {
        case CellValue::Kind::Null: return true;
        case CellValue::Kind::Text:
        case CellValue::Kind::Unreadable:
            return WriteText(sheet, column, m_decoder.ToUtf8(value.text));
        case CellValue::Kind::Binary:
            return WriteText(sheet, column,
                             "(binary, " + std::to_string(value.text.size()) + " bytes)");
        case CellValue::Kind::Logical:
            return worksheet_write_boolean(sheet, row, column, value.logical, nullptr) ==
                   LXW_NO_ERROR;
        case CellValue::Kind::Integer:
            return worksheet_write_number(sheet, row, column, static_cast<double>(value.integer),
                                          nullptr) == LXW_NO_ERROR;
        case CellValue::Kind::Double:
            if (!std::isfinite(value.number)) {
                // A number cell can't hold infinity or NaN, so these are written as words.
                AppendDoubleText(text, value.number);
                return WriteText(sheet, column, text);
            }
            return worksheet_write_number(sheet, row, column,
                                          value.number == 0 ? 0.0 : value.number,
                                          nullptr) == LXW_NO_ERROR;
        case CellValue::Kind::Number:
        case CellValue::Kind::Currency: {
            // A number with more digits than a spreadsheet keeps stays text,
            // so that none of its digits change.
            AppendValueText(text, value, m_decoder);
            double number = 0;
            // The digits are counted before the conversion, since a double would round them
            // silently: 1234567890.1234567 has 17 and stays text, 1234567890.12 has 12 and becomes
            // a number. A text that from_chars refuses, or whose value is out of a double's range,
            // is also written as it stands.
            if (SignificantDigits(text) > kSignificantDigitsKept ||
                std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) {
                return WriteText(sheet, column, text);
            }
            return worksheet_write_number(sheet, row, column, number == 0 ? 0.0 : number,
                                          nullptr) == LXW_NO_ERROR;
        }
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime: {
            const bool withTime = value.kind == CellValue::Kind::DateTime;
            if (!IsSpreadsheetDate(value)) {
                if (withTime) {
                    AppendDateTimeText(text, value, ' ');
                } else {
                    AppendDateText(text, value);
                }
                return WriteText(sheet, column, text);
            }
            // The time is milliseconds since midnight. For 45,296,789 this gives 754 minutes, so
            // 12 hours and 34 minutes; the remainder of 56,789 becomes 56.789 seconds.
            const std::int64_t minutes = value.milliseconds / kMillisecondsPerMinute;
            lxw_datetime date{
                value.year,
                value.month,
                value.day,
                static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60),
                static_cast<double>(value.milliseconds % kMillisecondsPerMinute) / 1000.0};
            return worksheet_write_datetime(
                       sheet, row, column, &date,
                       withTime ? m_book.DateTimeFormat() : m_book.DateFormat()) == LXW_NO_ERROR;
        }
    }
    // Reached only by a kind that no case names; it makes AddRow fail rather than leave out a
    // value unnoticed.
    return false;
}

}  // namespace tabulon::writers
