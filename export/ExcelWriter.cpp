#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "ClassicLocaleScope.h"
#include "CodePage.h"
#include "ExportRun.h"
#include "ExportWriters.h"
#include "FieldType.h"
#include "SheetName.h"
#include "SpreadsheetCell.h"

namespace tabulon::writers {

namespace {

constexpr OutputMessages kExcelMessages{"ERROR: Excel File couldn't be created.",
                                        "ERROR: Excel File couldn't be written."};
constexpr std::size_t kDateWidth = 10;  // yyyy-mm-dd
constexpr std::size_t kMaxColumnWidth = 255;

// Wide enough for the field's longest value or its name, whichever is longer.
double ColumnWidth(const DbfFieldDescriptor& field) {
    const std::size_t valueWidth = FieldTypeOf(field.type).spreadsheetRule == SpreadsheetRule::Date
                                       ? kDateWidth
                                       : field.length;
    return static_cast<double>(
        std::min(std::max(valueWidth, field.Name().size()) + 1, kMaxColumnWidth));
}

lxw_error WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                    const SpreadsheetCell& cell, lxw_format* dateFormat,
                    const TextDecoder& decoder) {
    switch (cell.kind) {
        case SpreadsheetCell::Kind::Number:
            return worksheet_write_number(sheet, row, column, cell.number, nullptr);
        case SpreadsheetCell::Kind::Date: {
            lxw_datetime date{cell.year, cell.month, cell.day, 0, 0, 0.0};
            return worksheet_write_datetime(sheet, row, column, &date, dateFormat);
        }
        case SpreadsheetCell::Kind::DateText: {
            char text[16];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", cell.year, cell.month, cell.day);
            return worksheet_write_string(sheet, row, column, text, nullptr);
        }
        case SpreadsheetCell::Kind::Boolean:
            return worksheet_write_boolean(sheet, row, column, cell.boolean, nullptr);
        case SpreadsheetCell::Kind::Text:
            return worksheet_write_string(sheet, row, column, decoder.ToUtf8(cell.text).c_str(),
                                          nullptr);
        case SpreadsheetCell::Kind::Empty: break;
    }
    return LXW_NO_ERROR;
}

// A sheet that starts with the bold, frozen row of field names, its columns
// sized to the fields; null if the workbook refused it.
lxw_worksheet* AddSheet(lxw_workbook* workbook, const std::string& name,
                        const std::vector<DbfFieldDescriptor>& fields, lxw_format* bold,
                        const TextDecoder& decoder) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.c_str());
    if (!sheet) {
        return nullptr;
    }
    for (lxw_col_t column = 0; column < fields.size(); ++column) {
        if (worksheet_set_column(sheet, column, column, ColumnWidth(fields[column]), nullptr) !=
                LXW_NO_ERROR ||
            worksheet_write_string(sheet, 0, column, decoder.ToUtf8(fields[column].Name()).c_str(),
                                   bold) != LXW_NO_ERROR) {
            return nullptr;
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    return sheet;
}

// Rows go out in order, as the workbook's constant-memory mode needs them. A
// table with more records than a sheet has rows goes on over further sheets,
// each begun only when a record needs it, so that none is lost.
class ExcelSink : public ExportSink {
public:
    bool Begin(const Table& table, const StagedFile& output,
               const ExportOptions& options) override {
        m_fields = &table.Fields();
        // The listings decode with the same code page, so the sheet reads as the grid does.
        m_decoder.emplace(options.codePage ? *options.codePage : *table.DetectCodePage().info);
        m_classicLocale.emplace();
        // The sheet's rows wait in temporary files until the workbook is
        // packed; beside the target they use the space the workbook will need
        // anyway, not a /tmp that may live in memory.
        m_temporaryFolder = output.Folder();
        lxw_workbook_options workbookOptions{};
        workbookOptions.constant_memory = 1;
        workbookOptions.tmpdir = m_temporaryFolder.data();
        m_workbook = workbook_new_opt(output.TemporaryPath().c_str(), &workbookOptions);
        if (!m_workbook) {
            return false;
        }
        m_bold = workbook_add_format(m_workbook);
        m_dateFormat = workbook_add_format(m_workbook);
        if (!m_bold || !m_dateFormat) {
            return false;
        }
        format_set_bold(m_bold);
        format_set_num_format(m_dateFormat, "yyyy-mm-dd");
        m_sheetName = SheetNameForTable(table.Path());
        m_sheet = AddSheet(m_workbook, m_sheetName, *m_fields, m_bold, *m_decoder);
        return m_sheet != nullptr;
    }

    bool Row(const CellSlots& cells) override {
        if (m_row == LXW_ROW_MAX) {
            m_sheet = AddSheet(m_workbook, NumberedSheetName(m_sheetName, ++m_sheetNumber),
                               *m_fields, m_bold, *m_decoder);
            if (!m_sheet) {
                return false;
            }
            m_row = 1;
        }
        const std::vector<DbfFieldDescriptor>& fields = *m_fields;
        for (lxw_col_t column = 0; column < fields.size(); ++column) {
            if (WriteCell(m_sheet, m_row, column, ToSpreadsheetCell(fields[column], cells[column]),
                          m_dateFormat, *m_decoder) != LXW_NO_ERROR) {
                return false;
            }
        }
        ++m_row;
        return true;
    }

    // Also a stopped workbook is closed, into the temporary file that goes
    // with the run: closing is what frees it.
    bool End(bool) override {
        const bool closed = m_workbook && workbook_close(m_workbook) == LXW_NO_ERROR;
        m_workbook = nullptr;
        m_classicLocale.reset();
        return closed;
    }

private:
    const std::vector<DbfFieldDescriptor>* m_fields = nullptr;
    std::optional<TextDecoder> m_decoder;
    std::optional<ClassicLocaleScope> m_classicLocale;
    std::string m_temporaryFolder;
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_dateFormat = nullptr;
    std::string m_sheetName;
    int m_sheetNumber = 1;
    lxw_worksheet* m_sheet = nullptr;
    lxw_row_t m_row = 1;
};

}  // namespace

ExportOutcome ExportToExcel(TableSource source, const std::string& outputPath, Reporter& reporter,
                            const ExportOptions& options) {
    ExcelSink sink;
    return RunExport(std::move(source), outputPath, reporter, options, kExcelMessages, sink);
}

}  // namespace tabulon::writers
