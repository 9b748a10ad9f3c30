#include "RowsWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "SheetName.h"
#include "ValueText.h"

namespace tabulon::writers {

namespace {

// A cell holds 32,767 characters, counted as UTF-16 counts them.
constexpr std::size_t kCellCharacters = 32767;
constexpr int kSignificantDigitsKept = 15;
constexpr double kMaxColumnWidth = 255;
constexpr std::int64_t kMillisecondsPerMinute = 60000;

// Cuts a UTF-8 text to the characters a cell holds; true when it was cut.
bool CutToCell(std::string& utf8) {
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
    return std::min(static_cast<double>(std::max(valueWidth, nameLength) + 1), kMaxColumnWidth);
}

}  // namespace

RowsWorkbook::RowsWorkbook(const StagedFile& output, const std::string& sheetName,
                           const std::vector<const Column*>& columns, const TextDecoder& decoder)
    : m_columns(columns),
      m_decoder(decoder),
      m_sheetName(sheetName),
      m_temporaryFolder(output.Folder()) {
    m_classicLocale.emplace();
    // The sheet's rows wait in temporary files beside the target until the
    // workbook is packed: there they use the space the workbook needs anyway.
    lxw_workbook_options options{};
    options.constant_memory = 1;
    options.tmpdir = m_temporaryFolder.data();
    m_workbook = workbook_new_opt(output.TemporaryPath().c_str(), &options);
    if (!m_workbook) {
        return;
    }
    m_bold = workbook_add_format(m_workbook);
    m_dateFormat = workbook_add_format(m_workbook);
    m_dateTimeFormat = workbook_add_format(m_workbook);
    if (!m_bold || !m_dateFormat || !m_dateTimeFormat) {
        return;
    }
    format_set_bold(m_bold);
    format_set_num_format(m_dateFormat, "yyyy-mm-dd");
    format_set_num_format(m_dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    AddSheet();
}

RowsWorkbook::~RowsWorkbook() {
    Close();
}

bool RowsWorkbook::AddSheet() {
    m_sheet =
        workbook_add_worksheet(m_workbook, NumberedSheetName(m_sheetName, ++m_sheetNumber).c_str());
    if (!m_sheet) {
        return false;
    }
    for (lxw_col_t column = 0; column < m_columns.size(); ++column) {
        const std::string name = m_decoder.ToUtf8(m_columns[column]->name);
        if (worksheet_set_column(m_sheet, column, column,
                                 ColumnWidth(*m_columns[column], name.size()),
                                 nullptr) != LXW_NO_ERROR ||
            worksheet_write_string(m_sheet, 0, column, name.c_str(), m_bold) != LXW_NO_ERROR) {
            m_sheet = nullptr;
            return false;
        }
    }
    worksheet_freeze_panes(m_sheet, 1, 0);
    m_row = 1;
    return true;
}

bool RowsWorkbook::AddRow(const std::vector<CellValue>& values) {
    if (!m_sheet || (m_row == LXW_ROW_MAX && !AddSheet())) {
        return false;
    }
    for (lxw_col_t column = 0; column < values.size(); ++column) {
        if (!WriteValue(column, values[column])) {
            return false;
        }
    }
    ++m_row;
    return true;
}

bool RowsWorkbook::WriteText(std::uint16_t column, std::string text) {
    if (text.empty()) {
        return true;
    }
    m_cutTexts += CutToCell(text);
    return worksheet_write_string(m_sheet, m_row, column, text.c_str(), nullptr) == LXW_NO_ERROR;
}

bool RowsWorkbook::WriteValue(std::uint16_t column, const CellValue& value) {
    std::string text;
    switch (value.kind) {
        case CellValue::Kind::Null: return true;
        case CellValue::Kind::Text:
        case CellValue::Kind::Unreadable: return WriteText(column, m_decoder.ToUtf8(value.text));
        case CellValue::Kind::Binary:
            return WriteText(column, "(binary, " + std::to_string(value.text.size()) + " bytes)");
        case CellValue::Kind::Logical:
            return worksheet_write_boolean(m_sheet, m_row, column, value.logical, nullptr) ==
                   LXW_NO_ERROR;
        case CellValue::Kind::Integer:
            return worksheet_write_number(m_sheet, m_row, column,
                                          static_cast<double>(value.integer),
                                          nullptr) == LXW_NO_ERROR;
        case CellValue::Kind::Double:
            if (!std::isfinite(value.number)) {
                AppendDoubleText(text, value.number);
                return WriteText(column, text);
            }
            return worksheet_write_number(m_sheet, m_row, column,
                                          value.number == 0 ? 0.0 : value.number,
                                          nullptr) == LXW_NO_ERROR;
        case CellValue::Kind::Number:
        case CellValue::Kind::Currency: {
            // A number with more digits than a spreadsheet keeps stays text,
            // so that none of its digits change.
            AppendValueText(text, value, m_decoder);
            double number = 0;
            if (SignificantDigits(text) > kSignificantDigitsKept ||
                std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) {
                return WriteText(column, text);
            }
            return worksheet_write_number(m_sheet, m_row, column, number == 0 ? 0.0 : number,
                                          nullptr) == LXW_NO_ERROR;
        }
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime: {
            const bool withTime = value.kind == CellValue::Kind::DateTime;
            if (!IsSpreadsheetDate(value)) {
                if (withTime) {
                    AppendDateTimeText(text, value);
                    text[10] = ' ';
                } else {
                    AppendDateText(text, value);
                }
                return WriteText(column, text);
            }
            const std::int64_t minutes = value.milliseconds / kMillisecondsPerMinute;
            lxw_datetime date{
                value.year,
                value.month,
                value.day,
                static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60),
                static_cast<double>(value.milliseconds % kMillisecondsPerMinute) / 1000.0};
            return worksheet_write_datetime(m_sheet, m_row, column, &date,
                                            withTime ? m_dateTimeFormat : m_dateFormat) ==
                   LXW_NO_ERROR;
        }
    }
    return false;
}

bool RowsWorkbook::Close() {
    if (!m_workbook) {
        return false;
    }
    const bool closed = workbook_close(m_workbook) == LXW_NO_ERROR;
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_classicLocale.reset();
    return closed;
}

}  // namespace tabulon::writers
