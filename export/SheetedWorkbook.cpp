/*
 * Keeps a libxlsxwriter workbook open while rows are added and starts another sheet when one is
 * full. The constructor opens the workbook and its first sheet; callers then take NextRow, write
 * to the sheet it returns at Row(), and finish with Close. A null m_sheet marks a workbook that
 * can take no more rows.
 */
#include "SheetedWorkbook.h"

#include <xlsxwriter.h>

#include "SheetName.h"

namespace tabulon::writers {

SheetedWorkbook::SheetedWorkbook(const StagedFile& output, std::string sheetName,
                                 std::vector<Heading> headings)
    : m_classicLocale(std::in_place),
      m_sheetName(std::move(sheetName)),
      m_headings(std::move(headings)),
      m_temporaryFolder(output.Folder()) {
    // The sheets' rows wait in temporary files until the workbook is packed;
    // beside the target they use the space the workbook will need anyway, not
    // a /tmp that may live in memory.
    lxw_workbook_options options{};
    options.constant_memory = 1;
    options.tmpdir = m_temporaryFolder.data();
    m_workbook = workbook_new_opt(output.TemporaryPath().c_str(), &options);
    if (!m_workbook) {
        return;
    }
    m_bold = workbook_add_format(m_workbook);
    m_dateFormat = workbook_add_format(m_workbook);
    // Leaves m_sheet null, so IsOpen is false; the destructor still closes the workbook.
    if (!m_bold || !m_dateFormat) {
        return;
    }
    format_set_bold(m_bold);
    format_set_num_format(m_dateFormat, "yyyy-mm-dd");
    AddSheet();
}

SheetedWorkbook::~SheetedWorkbook() {
    Close();
}

bool SheetedWorkbook::AddSheet() {
    m_sheet =
        workbook_add_worksheet(m_workbook, NumberedSheetName(m_sheetName, ++m_sheetNumber).c_str());
    if (!m_sheet) {
        return false;
    }
    for (lxw_col_t column = 0; column < m_headings.size(); ++column) {
        const Heading& heading = m_headings[column];
        if (worksheet_set_column(m_sheet, column, column, heading.width, nullptr) != LXW_NO_ERROR ||
            worksheet_write_string(m_sheet, 0, column, heading.name.c_str(), m_bold) !=
                LXW_NO_ERROR) {
            // A sheet without its full header takes no rows: NextRow returns null from here on.
            m_sheet = nullptr;
            return false;
        }
    }
    worksheet_freeze_panes(m_sheet, 1, 0);
    m_row = 1;
    return true;
}

lxw_worksheet* SheetedWorkbook::NextRow() {
    // Rows count from 0 and the header takes row 0, so a sheet is full once m_row reaches
    // LXW_ROW_MAX, after LXW_ROW_MAX - 1 records.
    if (!m_sheet || (m_row == LXW_ROW_MAX && !AddSheet())) {
        return nullptr;
    }
    m_writtenRow = m_row++;
    return m_sheet;
}

lxw_format* SheetedWorkbook::DateTimeFormat() {
    if (!m_dateTimeFormat && m_workbook) {
        m_dateTimeFormat = workbook_add_format(m_workbook);
        if (m_dateTimeFormat) {
            format_set_num_format(m_dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
        }
    }
    return m_dateTimeFormat;
}

bool SheetedWorkbook::Close() {
    if (!m_workbook) {
        return false;
    }
    const bool closed = workbook_close(m_workbook) == LXW_NO_ERROR;
    // workbook_close frees the workbook even when it fails, so the pointer is dropped either way.
    // A second call, such as the destructor's after an explicit Close, returns false and does
    // nothing.
    m_workbook = nullptr;
    m_sheet = nullptr;
    // Released only after packing, which still needs the C locale.
    m_classicLocale.reset();
    return closed;
}

}  // namespace tabulon::writers
