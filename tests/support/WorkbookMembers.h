#pragma once

#include <string>

#include "CommandOutput.h"

namespace tabulon::test {

// One member of a workbook's zip container, read with unzip.
inline std::string WorkbookMember(const std::string& workbook, const std::string& member) {
    return CommandOutput("unzip -p '" + workbook + "' '" + member + "'");
}

// The XML of the cell at ref ("B2") of a sheet, or "" when it has no such cell.
inline std::string CellXml(const std::string& sheet, const std::string& ref) {
    const std::size_t start = sheet.find("<c r=\"" + ref + "\"");
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t close = sheet.find('>', start);
    const std::size_t end = sheet[close - 1] == '/' ? close + 1 : sheet.find("</c>", start) + 4;
    return sheet.substr(start, end - start);
}

// The XML of a text cell and of a number cell as the workbook writes them.
inline std::string InlineText(const std::string& ref, const std::string& text) {
    const bool spaced = text.front() == ' ' || text.back() == ' ';
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t" +
           (spaced ? " xml:space=\"preserve\"" : "") + ">" + text + "</t></is></c>";
}

inline std::string Number(const std::string& ref, const std::string& value, const char* style = "") {
    return "<c r=\"" + ref + "\"" + style + "><v>" + value + "</v></c>";
}

}  // namespace tabulon::test
