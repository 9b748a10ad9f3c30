/*
 * Writes a table's records to a workbook through libxlsxwriter. The sink's Begin picks the code
 * page, prepares the headings and opens the book; Row then converts a record's cells by their
 * field and writes them to the row the book supplies, and End closes the book. A false from any of
 * these steps keeps the export from counting as written.
 */
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "ExportRun.h"
#include "ExportWriters.h"
#include "SheetName.h"
#include "SheetedWorkbook.h"
#include "SpreadsheetCell.h"
#include "table/CodePage.h"
#include "table/FieldType.h"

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
    // One column is added as a margin before the cap: a field of length 10 with a 4-byte name
    // gives 11, and one of length 254 or more gives 255, the widest Excel allows.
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
            // Excel stores a date as a serial number, so without the format the cell would show a
            // plain number.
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
            // The decoded string is a temporary that lives until the call returns, so its pointer
            // holds for the call. A text beyond the library's length limit comes back as an error,
            // which makes Row return false.
            return worksheet_write_string(sheet, row, column, decoder.ToUtf8(cell.text).c_str(),
                                          nullptr);
        // Nothing is written for an empty value, and that counts as success.
        case SpreadsheetCell::Kind::Empty: break;
    }
    return LXW_NO_ERROR;
}

class ExcelSink : public ExportSink {
public:
    bool Begin(const ClassicTable& table, const StagedFile& output,
               const ExportOptions& options) override {
        // Points into the table, which must therefore outlive the calls to Row; RunExportSteps
        // releases it after the scan and End are done.
        m_fields = &table.Fields();
        // The listings decode with the same code page, so the sheet reads as the grid does.
        m_decoder.emplace(options.codePage ? *options.codePage : *table.DetectCodePage().info);
        std::vector<SheetedWorkbook::Heading> headings;
        for (const DbfFieldDescriptor& field : *m_fields) {
            headings.push_back({m_decoder->ToUtf8(field.Name()), ColumnWidth(field)});
        }
        m_book.emplace(output, SheetNameForTable(table.Path()), std::move(headings));
        return m_book->IsOpen();
    }

    bool Row(const CellSlots& cells) override {
        lxw_worksheet* sheet = m_book->NextRow();
        if (!sheet) {
            return false;
        }
        const std::vector<DbfFieldDescriptor>& fields = *m_fields;
        for (lxw_col_t column = 0; column < fields.size(); ++column) {
            if (WriteCell(sheet, m_book->Row(), column,
                          ToSpreadsheetCell(fields[column], cells[column]), m_book->DateFormat(),
                          *m_decoder) != LXW_NO_ERROR) {
                return false;
            }
        }
        return true;
    }

    // Closes the book whether or not the scan was complete, and fails if Begin never made one.
    bool End(bool) override { return m_book && m_book->Close(); }

private:
    const std::vector<DbfFieldDescriptor>* m_fields = nullptr;
    std::optional<TextDecoder> m_decoder;
    std::optional<SheetedWorkbook> m_book;
};

}  // namespace

ExportOutcome ExportToExcel(TableSource source, const std::string& outputPath, Reporter& reporter,
                            const ExportOptions& options) {
    ExcelSink sink;
    return RunExport(std::move(source), outputPath, reporter, options, kExcelMessages, sink);
}

}  // namespace tabulon::writers
