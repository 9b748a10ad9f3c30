#pragma once

#include <string_view>
#include <vector>

namespace tabulon::writers {

// The forms in which typed rows leave the program: records writes those it
// names to standard output, Save Rows writes those it saves to files. A new
// form is an entry in RowFormats and its writer.
enum class RowFormat { JsonLines, Csv, Table, Workbook };

struct RowFormatEntry {
    RowFormat format;
    // records --format's word for it; empty for a form that is no stream of
    // text (a workbook is packed whole).
    std::string_view name;
    // Save Rows As: the dialog's filter for it and the extension its files
    // take; null and empty for a form it does not save.
    const char* saveFilter;
    std::string_view extension;
};

// Every form, those Save Rows As saves in the order its dialog offers them.
const std::vector<RowFormatEntry>& RowFormats();
// The form records --format names, or null.
const RowFormatEntry* NamedRowFormat(std::string_view name);

}  // namespace tabulon::writers
