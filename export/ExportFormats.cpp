/*
 * Holds the one table of export formats, looks a format up by name and joins the names into a
 * sentence.
 */
#include "ExportFormats.h"

namespace tabulon::writers {

const std::vector<ExportFormat>& ExportFormats() {
    // Built on the first call and kept until the program ends, so pointers from FindExportFormat
    // stay valid.
    static const std::vector<ExportFormat> formats = {
        {"html", ".htm", "Web files(*.htm)|*.htm", " is exported to HTML file.", ExportToHtml},
        {"csv", ".csv", "Delimited Files(*.csv)|*.csv", " is exported to Comma Delimited file.",
         ExportToCsv},
        {"xlsx", ".xlsx", "Excel Files(*.xlsx)|*.xlsx", " is exported to Excel.", ExportToExcel},
    };
    return formats;
}

const ExportFormat* FindExportFormat(std::string_view name) {
    for (const ExportFormat& format : ExportFormats()) {
        // Compares the characters exactly, so case matters; an unknown name gives null.
        if (name == format.name) {
            return &format;
        }
    }
    return nullptr;
}

std::string ExportFormatNames() {
    const std::vector<ExportFormat>& formats = ExportFormats();
    std::string names;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // With three formats the separators are "", ", " and " or ".
        names += i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ";
        names += formats[i].name;
    }
    return names;
}

}  // namespace tabulon::writers
