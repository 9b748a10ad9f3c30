/*
 * Hands out records one by one, from a single scan of the table or, given a list, by fetching each
 * listed number.
 */
#include "ListedRecordReader.h"

namespace tabulon::records {

ListedRecordReader::ListedRecordReader(const Table& table, const RecordList* records)
    : m_table(table),
      m_records(records),
      m_count(records ? static_cast<std::int64_t>(records->size()) : table.WholeRecordCount()) {
    if (!records) {
        m_scan.emplace(table, 0, m_count);
    }
}

std::optional<Record> ListedRecordReader::Next() {
    // Must come first, as m_records is null whenever there is a scan.
    if (m_scan) {
        return m_scan->Next();
    }
    if (m_failed || m_next >= m_records->size()) {
        return std::nullopt;
    }
    const std::int64_t index = (*m_records)[m_next++];
    const std::optional<std::string_view> bytes = m_table.RecordAt(index, m_buffer);
    if (!bytes) {
        // Stays set, so later calls give none rather than go on past this record.
        m_failed = true;
        return std::nullopt;
    }
    return Record{index, *bytes};
}

}  // namespace tabulon::records
