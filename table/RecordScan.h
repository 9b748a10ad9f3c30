#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "DbfFieldDescriptor.h"
#include "DbfHeader.h"

namespace tabulon {

// Holds one record at a time, with a NUL after it. It is sized from the header
// and the descriptors and zero-filled once, so a field reaching past the record
// ends at that NUL and a field lying beyond the record is empty.
class RecordBuffer {
public:
    RecordBuffer(const DbfHeader& header, const std::vector<DbfFieldDescriptor>& fields);

    std::size_t RecordLength() const { return m_recordLength; }
    char* Data() { return m_bytes.data(); }
    const char* Data() const { return m_bytes.data(); }
    // The record up to its first NUL, deletion flag included.
    std::string_view RecordText() const;

private:
    std::size_t m_recordLength;
    std::vector<char> m_bytes;
};

// One text per field, each ending at the field's first NUL, untrimmed. The
// views point into the record buffer and last until the next record is read.
using CellSlots = std::vector<std::string_view>;

// Moves to the first record, at the header length from the start of the file.
bool PositionAtFirstRecord(std::FILE* file, const DbfHeader& header);

// Reads the next whole record into the buffer. False when there is none left
// to read whole: the file ended, or the record length is 0 and no record has
// room for its deletion flag.
bool ReadNextRecord(std::FILE* file, RecordBuffer& buffer);

// Cuts the record into its cells, in field order: field j starts at 1 plus the
// lengths of the fields before it.
void SplitRecordCells(const RecordBuffer& buffer, const std::vector<DbfFieldDescriptor>& fields,
                      CellSlots& cells);

}  // namespace tabulon
