#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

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
ScanEnd WriteSheets(lxw_workbook* workbook, const Table& table, const ExportOptions& options,
                    const std::string& sheetName, const TextDecoder& decoder) {
    lxw_format* bold = workbook_add_format(workbook);
    lxw_format* dateFormat = workbook_add_format(workbook);
    if (!bold || !dateFormat) {
        return ScanEnd::Refused;
    }
    format_set_bold(bold);
    format_set_num_format(dateFormat, "yyyy-mm-dd");

    const std::vector<DbfFieldDescriptor>& fields = table.Fields();
    int sheetNumber = 1;
    lxw_worksheet* sheet = AddSheet(workbook, sheetName, fields, bold, decoder);
    if (!sheet) {
        return ScanEnd::Refused;
    }
    lxw_row_t row = 1;
    return ScanSelectedRecords(table, options.rows, options.progress, [&](const CellSlots& cells) {
        if (row == LXW_ROW_MAX) {
            sheet = AddSheet(workbook, NumberedSheetName(sheetName, ++sheetNumber), fields, bold,
                             decoder);
            if (!sheet) {
                return false;
            }
            row = 1;
        }
        for (lxw_col_t column = 0; column < fields.size(); ++column) {
            if (WriteCell(sheet, row, column, ToSpreadsheetCell(fields[column], cells[column]),
                          dateFormat, decoder) != LXW_NO_ERROR) {
                return false;
            }
        }
        ++row;
        return true;
    });
}

}  // namespace

ExportOutcome ExportToExcel(TableSource source, const std::string& outputPath, Reporter& reporter,
                            const ExportOptions& options) {
    WaitCursor waitCursor(reporter);
    StagedFile output(outputPath);
    ExportTable opened = OpenExportTable(std::move(source), output, kExcelMessages, reporter);
    if (!opened.table) {
        return opened.failure;
    }
    const Table& table = *opened.table;
    // The listings decode with the same code page, so the sheet reads as the grid does.
    const TextDecoder decoder(options.codePage ? *options.codePage : *table.DetectCodePage().info);
    ClassicLocaleScope classicLocale;
    // The sheet's rows wait in temporary files until the workbook is packed;
    // beside the target they use the space the workbook will need anyway, not
    // a /tmp that may live in memory.
    std::string temporaryFolder = output.Folder();
    lxw_workbook_options workbookOptions{};
    workbookOptions.constant_memory = 1;
    workbookOptions.tmpdir = temporaryFolder.data();
    lxw_workbook* workbook = workbook_new_opt(output.TemporaryPath().c_str(), &workbookOptions);
    const ScanEnd end =
        workbook ? WriteSheets(workbook, table, options, SheetNameForTable(table.Path()), decoder)
                 : ScanEnd::Refused;
    // Also a stopped workbook is closed, into the temporary file that goes with
    // the run: closing is what frees it.
    const bool closed = workbook && workbook_close(workbook) == LXW_NO_ERROR;
    const std::int32_t recordCount = static_cast<std::int32_t>(table.RecordCount());
    opened.table.reset();
    if (end == ScanEnd::Stopped) {
        return {ExportOutcome::End::Stopped};
    }
    return FinishExport(closed && end == ScanEnd::Complete, output, kExcelMessages, reporter,
                        options.progress, recordCount);
}

}  // namespace tabulon::writers
