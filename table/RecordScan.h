#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Table.h"

namespace tabulon {

// One record as read: its number (from 0, in file order) and its bytes, the
// deletion flag first.
struct Record {
    std::int64_t index;
    std::string_view bytes;

    // The record up to its first NUL, deletion flag included.
    std::string_view Text() const;
};

// One text per field, each ending at the field's first NUL, untrimmed. The
// views point into the record and last as long as its bytes.
using CellSlots = std::vector<std::string_view>;

// Cuts the record into its cells, in field order.
void SplitRecordCells(std::string_view record, const std::vector<FieldSpan>& spans,
                      CellSlots& cells);

// Reads a table's records in file order, many at a time: from record first up
// to (not including) end, the header's count, or the last record the file
// holds whole, whichever comes first. A record length of 0 holds no record.
// A file that ends sooner than it did when opened ends the records too, and
// the table's CutShortWhileRead then says so.
class RecordScanner {
public:
    explicit RecordScanner(const TableRecords& table, std::int64_t first = 0,
                           std::int64_t end = std::numeric_limits<std::int64_t>::max());

    // The next record; its bytes last until the next call.
    std::optional<Record> Next();

private:
    bool Refill();

    const TableRecords& m_table;
    std::size_t m_recordLength;
    std::int64_t m_next;
    std::int64_t m_end;
    std::size_t m_capacity;  // records the buffer holds
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_held = 0;  // records in the buffer
    std::size_t m_used = 0;  // of them, handed out
    bool m_ended = false;
};

}  // namespace tabulon
