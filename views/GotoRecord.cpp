#include "GotoRecord.h"

#include <algorithm>
#include <limits>

#include "CellFormat.h"
#include "GridOperations.h"
#include "table/RecordScan.h"

namespace tabulon {

namespace {

constexpr std::int32_t kGotoRows = 25;

// The C locale's white space, whatever locale the program runs in.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t ConvertRecordNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Gathered as a negative number, whose range reaches one further.
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = std::max(kLowest, value * 10 - (text[at] - '0'));
    }
    if (negative) {
        return static_cast<std::int32_t>(value);
    }
    return static_cast<std::int32_t>(std::min(-value, kHighest));
}

bool ListRecordsFrom(Grid& grid, TableSource source, std::int32_t target, Reporter& reporter) {
    {
        WaitCursor waitCursor(reporter);
        std::optional<ClassicTable> table = LoadRecordListing(grid, std::move(source), reporter);
        if (!table) {
            return false;
        }

        // Earlier records are skipped by seeking, not read; the rows are those
        // a scan from record 0 would list, up to the first record that cannot
        // be read whole.
        CellSlots cells;
        const std::int64_t first = std::max<std::int32_t>(target, 0);
        RecordScanner scan(*table, first, first + kGotoRows);
        while (const std::optional<Record> record = scan.Next()) {
            InsertRecordRowAtTop(grid, FormatCell("%4ld", static_cast<long>(record->index)),
                                 record->bytes, *table, cells);
        }
    }
    FinishGrid(grid);
    return true;
}

}  // namespace tabulon
