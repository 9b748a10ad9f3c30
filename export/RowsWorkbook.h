#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CellValue.h"
#include "ClassicLocaleScope.h"
#include "CodePage.h"
#include "Column.h"
#include "StagedFile.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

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
    ~RowsWorkbook();
    RowsWorkbook(const RowsWorkbook&) = delete;
    RowsWorkbook& operator=(const RowsWorkbook&) = delete;

    // Whether the workbook and its first sheet could be begun.
    bool IsOpen() const { return m_sheet != nullptr; }
    // One value per column, in their order; false when it could not be written.
    bool AddRow(const std::vector<CellValue>& values);
    // Packs the workbook into its file; false if that failed.
    bool Close();
    // Texts cut to fit their cells so far.
    std::int64_t CutTexts() const { return m_cutTexts; }

private:
    bool AddSheet();
    bool WriteValue(std::uint16_t column, const CellValue& value);
    bool WriteText(std::uint16_t column, std::string text);

    const std::vector<const Column*>& m_columns;
    const TextDecoder& m_decoder;
    std::string m_sheetName;
    std::string m_temporaryFolder;
    std::optional<ClassicLocaleScope> m_classicLocale;
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_dateFormat = nullptr;
    lxw_format* m_dateTimeFormat = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    int m_sheetNumber = 0;
    std::uint32_t m_row = 0;
    std::int64_t m_cutTexts = 0;
};

}  // namespace tabulon::writers
