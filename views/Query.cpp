#include "Query.h"

#include <algorithm>
#include <cstdint>

#include "CellFormat.h"
#include "GridOperations.h"
#include "RecordScan.h"
#include "TableLayout.h"

namespace tabulon {

namespace {

constexpr std::int32_t kQueryRows = 25;

// Only a to z have a case here; every other byte is matched as it is.
char UpperCaseLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCased(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperCaseLetter);
    return upper;
}

}  // namespace

bool ListMatchingRecords(Grid& grid, const std::string& path, std::string_view criteria,
                         Reporter& reporter) {
    const std::string search = UpperCased(criteria);
    {
        WaitCursor waitCursor(reporter);
        std::optional<TableLayout> table = LoadRecordListing(grid, path, reporter);
        if (!table) {
            return false;
        }

        RecordBuffer record(table->header, table->fields);
        CellSlots cells;
        // The one copy of each record: upper-cased into storage made once.
        std::string upperRecord(record.RecordLength() + 1, '\0');
        std::FILE* tableFile = table->file.get();
        if (PositionAtFirstRecord(tableFile, table->header)) {
            std::int32_t listed = 0;
            for (std::int32_t i = 0; i < table->header.recordCount; ++i) {
                if (!ReadNextRecord(tableFile, record)) {
                    break;
                }
                const std::string_view text = record.RecordText();
                std::transform(text.begin(), text.end(), upperRecord.begin(), UpperCaseLetter);
                if (std::string_view(upperRecord.data(), text.size()).find(search) ==
                    std::string_view::npos) {
                    continue;
                }
                if (listed == kQueryRows) {
                    break;
                }
                InsertRecordRowAtTop(grid, FormatCell("%5ld", static_cast<long>(i)), record,
                                     table->fields, cells);
                ++listed;
            }
        }
    }
    FinishGrid(grid);
    return true;
}

}  // namespace tabulon
