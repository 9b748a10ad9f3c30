#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "RecordSort.h"
#include "table/RecordScan.h"
#include "table/Table.h"

namespace tabulon::records {

// Reads the records a window shows, in the order it shows them: those of a
// list, each where it lies in the file, or without a list every whole record
// in file order, many at a time.
class ListedRecordReader {
public:
    // records, when given, must outlive the reader.
    ListedRecordReader(const Table& table, const RecordList* records);

    // The records there are to read.
    std::int64_t Count() const { return m_count; }
    // The next record, its bytes lasting until the next call; none after the
    // last, or at a listed record that the file does not hold whole, which
    // Failed then tells.
    std::optional<Record> Next();
    bool Failed() const { return m_failed; }

private:
    const Table& m_table;
    const RecordList* m_records;
    std::int64_t m_count;
    std::size_t m_next = 0;
    std::vector<char> m_buffer;
    std::optional<RecordScanner> m_scan;
    bool m_failed = false;
};

}  // namespace tabulon::records
