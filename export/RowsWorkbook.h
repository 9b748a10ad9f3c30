#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SheetedWorkbook.h"
#include "StagedFile.h"
#include "table/CellValue.h"
#include "table/CodePage.h"
#include "table/Column.h"

struct lxw_worksheet;

namespace tabulon::writers {

// An .xlsx workbook of typed rows, as the browse window saves them: a bold,
// frozen row of column names, then a row per record with numbers as numbers,
// dates and date-times as spreadsheet dates (those before 1 March 1900 as
// text, which spreadsheet programs count apart), logicals as booleans, texts
// as text cut at a cell's 32,767 characters, binary values as
// "(binary, N bytes)" and unreadable ones as their raw text. Rows past a
// sheet's go on in sheets "NAME (2)", "NAME (3)" and on, each begun with the
// same header row.
class RowsWorkbook {
public:
    // Writes into the output's temporary file; columns and decoder must
    // outlive the workbook.
    RowsWorkbook(const StagedFile& output, const std::string& sheetName,
                 const std::vector<const Column*>& columns, const TextDecoder& decoder);
    RowsWorkbook(const RowsWorkbook&) = delete;
    RowsWorkbook& operator=(const RowsWorkbook&) = delete;

    // Whether the workbook and its first sheet could be begun.
    bool IsOpen() const { return m_book.IsOpen(); }
    // One value per column, in their order; false when it could not be written.
    bool AddRow(const std::vector<CellValue>& values);
    // Packs the workbook into its file; false if that failed.
    bool Close() { return m_book.Close(); }
    // Texts cut to fit their cells so far.
    std::int64_t CutTexts() const { return m_cutTexts; }

private:
    bool WriteValue(lxw_worksheet* sheet, std::uint16_t column, const CellValue& value);
    bool WriteText(lxw_worksheet* sheet, std::uint16_t column, std::string text);

    const TextDecoder& m_decoder;
    SheetedWorkbook m_book;
    std::int64_t m_cutTexts = 0;
};

}  // namespace tabulon::writers
