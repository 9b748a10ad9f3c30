#include "RecordScan.h"

#include <algorithm>
#include <cstring>

namespace tabulon {

namespace {

std::size_t FieldsEnd(const std::vector<DbfFieldDescriptor>& fields) {
    std::size_t end = 1;
    for (const DbfFieldDescriptor& field : fields) {
        end += field.length;
    }
    return end;
}

}  // namespace

RecordBuffer::RecordBuffer(const DbfHeader& header, const std::vector<DbfFieldDescriptor>& fields)
    : m_recordLength(header.RecordLengthForReading()),
      m_bytes(std::max(m_recordLength, FieldsEnd(fields)) + 1, '\0') {}

std::string_view RecordBuffer::RecordText() const {
    return std::string_view(m_bytes.data(), std::strlen(m_bytes.data()));
}

bool PositionAtFirstRecord(std::FILE* file, const DbfHeader& header) {
    return std::fseek(file, header.headerLength, SEEK_SET) == 0;
}

bool ReadNextRecord(std::FILE* file, RecordBuffer& buffer) {
    const std::size_t length = buffer.RecordLength();
    if (length == 0 || std::fread(buffer.Data(), 1, length, file) != length) {
        return false;
    }
    buffer.Data()[length] = '\0';
    return true;
}

void SplitRecordCells(const RecordBuffer& buffer, const std::vector<DbfFieldDescriptor>& fields,
                      CellSlots& cells) {
    cells.clear();
    const char* at = buffer.Data() + 1;
    for (const DbfFieldDescriptor& field : fields) {
        const void* nul = std::memchr(at, '\0', field.length);
        cells.emplace_back(
            at, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - at) : field.length);
        at += field.length;
    }
}

}  // namespace tabulon
