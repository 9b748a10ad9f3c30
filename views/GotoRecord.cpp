#include "GotoRecord.h"

#include <algorithm>
#include <limits>

#include "CellFormat.h"
#include "GridOperations.h"
#include "RecordScan.h"
#include "TableLayout.h"

namespace tabulon {

namespace {

constexpr std::int32_t kGotoRows = 25;

// Records lie back to back from the header length on. The offset is computed
// in 64 bits with the unsigned record length; an offset no file position can
// hold has no record there.
bool PositionAtRecord(std::FILE* file, const DbfHeader& header, std::int32_t index) {
    const std::int64_t offset =
        std::int64_t{header.headerLength} + std::int64_t{index} * header.RecordLengthForReading();
    if (offset > std::numeric_limits<long>::max()) {
        return false;
    }
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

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

bool ListRecordsFrom(Grid& grid, const std::string& path, std::int32_t target, Reporter& reporter) {
    {
        WaitCursor waitCursor(reporter);
        std::optional<TableLayout> table = LoadRecordListing(grid, path, reporter);
        if (!table) {
            return false;
        }

        // Earlier records are skipped by seeking, not read; the rows are those
        // a scan from record 0 would list, up to the first record that cannot
        // be read whole.
        RecordBuffer record(table->header, table->fields);
        CellSlots cells;
        std::FILE* tableFile = table->file.get();
        const std::int32_t first = std::max<std::int32_t>(target, 0);
        if (first < table->header.recordCount &&
            PositionAtRecord(tableFile, table->header, first)) {
            std::int32_t shown = 0;
            for (std::int32_t i = first; i < table->header.recordCount; ++i) {
                if (!ReadNextRecord(tableFile, record) || shown == kGotoRows) {
                    break;
                }
                InsertRecordRowAtTop(grid, FormatCell("%4ld", static_cast<long>(i)), record,
                                     table->fields, cells);
                ++shown;
            }
        }
    }
    FinishGrid(grid);
    return true;
}

}  // namespace tabulon
