#include "Query.h"

#include <algorithm>
#include <cstdint>

#include "CellFormat.h"
#include "GridOperations.h"
#include "RecordScan.h"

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

bool ListMatchingRecords(Grid& grid, TableSource source, std::string_view criteria,
                         Reporter& reporter) {
    const std::string search = UpperCased(criteria);
    {
        WaitCursor waitCursor(reporter);
        std::optional<Table> table = LoadRecordListing(grid, std::move(source), reporter);
        if (!table) {
            return false;
        }

        CellSlots cells;
        // The one copy of each record: upper-cased into storage made once.
        std::string upperRecord(table->RecordLength(), '\0');
        std::int32_t listed = 0;
        RecordScanner scan(*table);
        while (const std::optional<Record> record = scan.Next()) {
            const std::string_view text = record->Text();
            std::transform(text.begin(), text.end(), upperRecord.begin(), UpperCaseLetter);
            if (std::string_view(upperRecord.data(), text.size()).find(search) ==
                std::string_view::npos) {
                continue;
            }
            if (listed == kQueryRows) {
                break;
            }
            InsertRecordRowAtTop(grid, FormatCell("%5ld", static_cast<long>(record->index)),
                                 record->bytes, *table, cells);
            ++listed;
        }
    }
    FinishGrid(grid);
    return true;
}

}  // namespace tabulon
