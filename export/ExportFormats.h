#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ExportWriters.h"

namespace tabulon::writers {

// One format an export can write, as the Export dialog and tabulon-cli offer it.
struct ExportFormat {
    const char* name;        // as tabulon-cli names it
    const char* extension;   // of the file name the dialog suggests
    const char* filter;      // the file dialog's filter: "description|pattern"
    const char* completion;  // what the dialog says after "dBase file PATH"
    ExportWriter write;
};

// Every format, in the order the file dialog's filter and tabulon-cli list them.
const std::vector<ExportFormat>& ExportFormats();
const ExportFormat* FindExportFormat(std::string_view name);

// The names as a list for a sentence: "html, csv or xlsx".
std::string ExportFormatNames();

}  // namespace tabulon::writers
