#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "Column.h"
#include "DbfFieldDescriptor.h"
#include "DbfHeader.h"
#include "DescriptorLayout.h"
#include "FieldType.h"
#include "MemoFile.h"
#include "Result.h"
#include "TableFile.h"
#include "TableFormat.h"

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

    // The span of a field of length bytes from offset on in records of
    // recordLength bytes.
    static FieldSpan CutAtRecordEnd(std::size_t offset, std::size_t length,
                                    std::size_t recordLength) {
        const std::size_t start = offset < recordLength ? offset : recordLength;
        const std::size_t room = recordLength - start;
        return {start, length < room ? length : room};
    }
};

// A dBase 7 table has a 68-byte header and 48-byte descriptors: its header
// length is 68 + 48 n + 1 with the terminator at 68 + 48 n. Every other table,
// and one whose terminator cannot be read, has the classic layout, whose count
// comes from the header length alone.
FieldArea LocateFieldArea(int descriptor, const DbfHeader& header);

// The descriptors of the field area, read in one piece.
Result<std::vector<DbfFieldDescriptor>> ReadFieldDescriptors(int descriptor,
                                                             const DbfHeader& header);

// What the full reading learned of a table's structure, for its check.
struct TableStructure {
    // When the file was opened (by either reading).
    std::int64_t fileSize = 0;
    std::int64_t fieldsAt = 0;
    // Where the 0x0D after the last descriptor stands; none when no
    // descriptor position before the header length holds it.
    std::optional<std::int64_t> terminatorAt;
    bool hasMemoFields = false;
};

// One open table: its file, header, fields and where each field lies in a
// record.
//
// The classic commands open it in steps, in the order their load takes them
// (each step runs once: asking again gives its first outcome), and read it as
// they always have: versions 3 and 4 only, the field count from the header
// length, counts signed. The full reading (Open) reads every xBase layout:
// fields up to the terminator, long character fields, Visual FoxPro's null
// flags, the memo file, counts unsigned.
class Table {
public:
    // The full reading of the table at path; fails only when the file cannot
    // be opened, its header read, or it is a dBase II table.
    static Result<Table> Open(const std::string& path);

    // Opens the file at path for reading: the classic load's open step.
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

    // Of the full reading.
    TableFormat Format() const { return m_format; }
    // Every field but the hidden _NullFlags one is shown; it is among them.
    const std::vector<Column>& Columns() const { return m_columns; }
    const TableStructure& Structure() const { return m_structure; }
    // None when the table has no memo fields or its memo file is missing.
    const MemoFile* Memo() const { return m_memo ? &*m_memo : nullptr; }
    // What the field decoders need to know of this table.
    DecodeContext Decoding() const;

    // The header's record count: in the classic reading signed, so a count
    // with bit 31 set counts none; in the full reading unsigned.
    std::int64_t RecordCount() const { return m_recordCount; }
    // Of the full reading: the records a listing shows, the header's count up
    // to the last record the file holds whole.
    std::int64_t WholeRecordCount() const;
    // The record length as the unsigned 16-bit value, so a length of 32768
    // and more still reads whole records.
    std::size_t RecordLength() const { return m_header.RecordLengthForReading(); }
    // Records lie back to back from the header length on; 64 bits, so a
    // table past 4 GiB reads to its end.
    std::int64_t RecordOffset(std::int64_t index) const {
        return m_headerLength + index * std::int64_t(RecordLength());
    }

    // Record index (from 0, in file order) read whole into buffer; none when
    // the header does not count it or the file does not hold all of it.
    std::optional<std::string_view> RecordAt(std::int64_t index, std::vector<char>& buffer) const;

    // Records first to first + count - 1 read into `into` with one read, as
    // far as the file holds them. Every reading of records goes through here,
    // so that a read ending before the records the file held whole when it was
    // opened is noticed: the file was cut short (or could not be read on)
    // while it was read, and what was read of it is not the table.
    ReadOutcome ReadRecords(std::int64_t first, std::size_t count, char* into) const;
    // Whether any read of records, on any thread, found the file cut short.
    // A table short from the start is not: its reads end where it ended.
    bool CutShortWhileRead() const { return m_cutShort.IsSet(); }

private:
    // Set by any reader's thread; a table is moved only before it is read.
    class SharedFlag {
    public:
        SharedFlag() = default;
        SharedFlag(SharedFlag&& other) noexcept : m_set(other.IsSet()) {}
        SharedFlag& operator=(SharedFlag&& other) noexcept {
            m_set = other.IsSet();
            return *this;
        }
        void Set() const { m_set.store(true, std::memory_order_relaxed); }
        bool IsSet() const { return m_set.load(std::memory_order_relaxed); }

    private:
        mutable std::atomic<bool> m_set{false};
    };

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
    std::int64_t m_recordCount = 0;
    std::int64_t m_headerLength = 0;
    TableFormat m_format = TableFormat::DBase3;
    std::vector<Column> m_columns;
    TableStructure m_structure;
    std::optional<MemoFile> m_memo;
    SharedFlag m_cutShort;
};

}  // namespace tabulon
