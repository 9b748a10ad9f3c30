#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClassicLocaleScope.h"
#include "StagedFile.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tabulon::writers {

// A workbook written row by row into an export's staged file: every sheet
// begins with the same bold, frozen row of headings and its columns' widths,
// and rows past a sheet's go on in sheets "NAME (2)", "NAME (3)" and on, so
// that none is lost. Rows go out in order, as the workbook's constant-memory
// mode needs them; the calling thread runs under the C locale meanwhile, as
// the workbook's number formatting needs it.
class SheetedWorkbook {
public:
    struct Heading {
        std::string name;  // UTF-8
        double width;
    };

    SheetedWorkbook(const StagedFile& output, std::string sheetName, std::vector<Heading> headings);
    ~SheetedWorkbook();
    SheetedWorkbook(const SheetedWorkbook&) = delete;
    SheetedWorkbook& operator=(const SheetedWorkbook&) = delete;

    // Whether the workbook and its first sheet could be begun.
    bool IsOpen() const { return m_sheet != nullptr; }
    // The sheet of the next row, whose number Row() then gives; a new sheet
    // when the one before is full. Null when that sheet could not be begun.
    lxw_worksheet* NextRow();
    std::uint32_t Row() const { return m_writtenRow; }

    lxw_format* DateFormat() const { return m_dateFormat; }
    // Made when first asked for, so a workbook that writes none holds none.
    lxw_format* DateTimeFormat();

    // Packs the workbook into its file; false if that failed. Also a stopped
    // workbook is closed, into the temporary file that goes with the run:
    // closing is what frees it.
    bool Close();

private:
    bool AddSheet();

    std::optional<ClassicLocaleScope> m_classicLocale;
    std::string m_sheetName;
    std::vector<Heading> m_headings;
    std::string m_temporaryFolder;
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_dateFormat = nullptr;
    lxw_format* m_dateTimeFormat = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    int m_sheetNumber = 0;
    std::uint32_t m_row = 0;
    std::uint32_t m_writtenRow = 0;
};

}  // namespace tabulon::writers
