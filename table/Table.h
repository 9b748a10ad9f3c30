#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "DbfFieldDescriptor.h"
#include "DbfHeader.h"
#include "DescriptorLayout.h"
#include "Result.h"
#include "TableFile.h"

namespace tabulon {

// Where the field descriptors are and how many there are.
struct FieldArea {
    const DescriptorLayout* layout = &kClassicLayout;
    std::uint32_t fieldCount = 0;
};

// A field's bytes in a record: they start past the deletion flag and the
// fields before it, and a field reaching past the record's end is cut there
// (one lying wholly beyond it has no bytes, at the record's end).
struct FieldSpan {
    std::size_t offset;
    std::size_t length;
};

// A dBase 7 table has a 68-byte header and 48-byte descriptors: its header
// length is 68 + 48 n + 1 with the terminator at 68 + 48 n. Every other table,
// and one whose terminator cannot be read, has the classic layout, whose count
// comes from the header length alone.
FieldArea LocateFieldArea(int descriptor, const DbfHeader& header);

// The descriptors of the field area, read in one piece.
Result<std::vector<DbfFieldDescriptor>> ReadFieldDescriptors(int descriptor,
                                                             const DbfHeader& header);

// One open table: its file, header, fields and where each field lies in a
// record. It is opened in steps, in the order the load takes them, and each
// step runs once: asking again gives its first outcome.
class Table {
public:
    // Opens the file at path for reading.
    static Result<Table> OpenFile(const std::string& path);

    std::optional<TableError> ReadHeader();
    // The version check of the classic commands: only versions 3 and 4 pass.
    std::optional<TableError> CheckVersion() const;
    std::optional<TableError> ReadFields();

    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_file.Descriptor(); }
    // Once the header is read.
    const DbfHeader& Header() const { return m_header; }
    FieldArea LocateFieldArea() const;
    // Once the fields are read.
    const std::vector<DbfFieldDescriptor>& Fields() const { return m_fields; }
    const std::vector<FieldSpan>& FieldSpans() const { return m_spans; }

    // The code page of the texts: a .cpg file beside the table first, then
    // the header's language driver (none while the header is unread), else
    // Windows-1252.
    CodePage DetectCodePage() const;

    // The header's record count; a count with bit 31 set counts none.
    std::int64_t RecordCount() const { return m_header.recordCount > 0 ? m_header.recordCount : 0; }
    // The record length as the unsigned 16-bit value, so a length of 32768
    // and more still reads whole records.
    std::size_t RecordLength() const { return m_header.RecordLengthForReading(); }
    // Records lie back to back from the header length on; 64 bits, so a
    // table past 4 GiB reads to its end.
    std::int64_t RecordOffset(std::int64_t index) const {
        return std::int64_t{m_header.headerLength} + index * std::int64_t(RecordLength());
    }

    // Record index (from 0, in file order) read whole into buffer; none when
    // the header does not count it or the file does not hold all of it.
    std::optional<std::string_view> RecordAt(std::int64_t index, std::vector<char>& buffer) const;

private:
    Table(std::string path, TableFile file) : m_path(std::move(path)), m_file(std::move(file)) {}

    std::string m_path;
    TableFile m_file;
    bool m_headerTried = false;
    std::optional<TableError> m_headerError;
    DbfHeader m_header;
    bool m_fieldsTried = false;
    std::optional<TableError> m_fieldsError;
    std::vector<DbfFieldDescriptor> m_fields;
    std::vector<FieldSpan> m_spans;
};

}  // namespace tabulon
