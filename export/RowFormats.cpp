/*
 * Keeps the list of row forms and finds one in it by name.
 */
#include "RowFormats.h"

namespace tabulon::writers {

// Built once and kept, so pointers to its entries stay good.
const std::vector<RowFormatEntry>& RowFormats() {
    static const std::vector<RowFormatEntry> formats{
        {RowFormat::JsonLines, "jsonl", nullptr, ""},
        {RowFormat::Csv, "csv", "CSV Files (*.csv)|*.csv", ".csv"},
        {RowFormat::Table, "table", nullptr, ""},
        {RowFormat::Workbook, "", "Excel Files (*.xlsx)|*.xlsx", ".xlsx"},
    };
    return formats;
}

const RowFormatEntry* NamedRowFormat(std::string_view name) {
    for (const RowFormatEntry& entry : RowFormats()) {
        // Forms without a name are passed over, so an empty name finds none.
        if (!entry.name.empty() && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace tabulon::writers
