#include "RecordScan.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

namespace tabulon {

namespace {

// Large reads cost one system call for many records; a mebibyte is past the
// point where larger ones still help.
constexpr std::size_t kScanBytes = 1 << 20;

std::string_view UpToNul(const char* at, std::size_t length) {
    const void* nul = std::memchr(at, '\0', length);
    return std::string_view(
        at, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - at) : length);
}

}  // namespace

std::string_view Record::Text() const {
    return UpToNul(bytes.data(), bytes.size());
}

// Most records hold no NUL: one search of the whole record then spares one
// per cell.
void SplitRecordCells(std::string_view record, const std::vector<FieldSpan>& spans,
                      CellSlots& cells) {
    cells.resize(spans.size());
    const bool holdsNul = std::memchr(record.data(), '\0', record.size()) != nullptr;
    for (std::size_t j = 0; j < spans.size(); ++j) {
        cells[j] = holdsNul ? UpToNul(record.data() + spans[j].offset, spans[j].length)
                            : std::string_view(record.data() + spans[j].offset, spans[j].length);
    }
}

RecordScanner::RecordScanner(const TableRecords& table, std::int64_t first, std::int64_t end)
    : m_table(table),
      m_recordLength(table.RecordLength()),
      m_next(std::max<std::int64_t>(first, 0)),
      m_end(std::min(end, table.RecordCount())),
      m_capacity(m_recordLength ? std::max<std::size_t>(kScanBytes / m_recordLength, 1) : 0) {
    if (m_recordLength == 0 || m_next >= m_end) {
        m_ended = true;
        return;
    }
    m_capacity = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(m_capacity), m_end - m_next));
    m_buffer.reset(new char[m_capacity * m_recordLength]);
    posix_fadvise(table.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

bool RecordScanner::Refill() {
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(m_capacity), m_end - m_next));
    if (wanted == 0 || m_table.RecordOffset(m_next) < 0) {
        return false;
    }
    const ReadOutcome read = m_table.ReadRecords(m_next, wanted, m_buffer.get());
    m_held = read.bytesRead / m_recordLength;
    m_used = 0;
    // A short read is the end of the file (or a failure to read on): the
    // records before it are whole, and no record after it is read.
    if (read.end != ReadEnd::Whole) {
        m_end = m_next + static_cast<std::int64_t>(m_held);
    }
    return m_held > 0;
}

std::optional<Record> RecordScanner::Next() {
    if (m_ended || m_next >= m_end || (m_used == m_held && !Refill())) {
        m_ended = true;
        return std::nullopt;
    }
    const Record record{m_next,
                        std::string_view(m_buffer.get() + m_used * m_recordLength, m_recordLength)};
    ++m_used;
    ++m_next;
    return record;
}

}  // namespace tabulon
