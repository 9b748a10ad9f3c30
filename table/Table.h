#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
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
#include "Progress.h"
#include "Result.h"
#include "ScratchFiles.h"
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

// The spans of fields laid back to back after the deletion flag, each
// lengthOf(field) bytes long, in records of recordLength bytes.
template <typename Field, typename LengthOf>
std::vector<FieldSpan> LayFieldSpans(const std::vector<Field>& fields, std::size_t recordLength,
                                     LengthOf lengthOf) {
    std::vector<FieldSpan> spans;
    spans.reserve(fields.size());
    std::size_t offset = 1;
    for (const Field& field : fields) {
        const std::size_t length = lengthOf(field);
        spans.push_back(FieldSpan::CutAtRecordEnd(offset, length, recordLength));
        offset += length;
    }
    return spans;
}

// The format of a table of this version byte and header length: a version
// byte 0x04 is dBase 7's where the header length is that of a dBase 7 field
// area (68 + 48 n + 1) and the byte before it its 0x0D terminator.
TableFormat FormatOfHeader(int descriptor, std::uint8_t version, std::int64_t headerLength);

// Where the classic view finds the descriptors: the layout of the format that
// the low 7 bits of the version give, the count from the header length alone
// (dBase 7's 48-byte descriptors after its 68-byte header, the others' 32-byte
// ones after 32 bytes).
FieldArea LocateFieldArea(int descriptor, const DbfHeader& header);

// The descriptors of the field area, read in one piece.
Result<std::vector<DbfFieldDescriptor>> ReadFieldDescriptors(int descriptor,
                                                             const DbfHeader& header);

// What the full reading learned of a table's structure, for its check.
struct TableStructure {
    // When the file was opened.
    std::int64_t fileSize = 0;
    std::int64_t fieldsAt = 0;
    // Where the 0x0D after the last descriptor stands; none when no
    // descriptor position before the header length holds it.
    std::optional<std::int64_t> terminatorAt;
    bool hasMemoFields = false;
};

// What both readings of a table share: its file, its header's bytes and its
// records, which lie back to back from the header length on.
class TableRecords {
public:
    const std::string& Path() const { return m_path; }
    // Where the files that go with the table (its memo file, its .cpg) are
    // found: beside it, or for a table in an archive, beside its copy taken
    // out of it.
    const std::string& BesidePath() const { return m_besidePath; }
    int Descriptor() const { return m_file.Descriptor(); }
    // Once the header is read.
    const DbfHeader& Header() const { return m_header; }

    // The code page of the texts: a .cpg file beside the table first, then
    // the header's language driver (none while the header is unread), else
    // Windows-1252.
    CodePage DetectCodePage() const;

    // The header's record count: in the classic reading signed, so a count
    // with bit 31 set counts none; in the full reading unsigned.
    std::int64_t RecordCount() const { return m_recordCount; }
    // The records a listing shows, the header's count up to the last record
    // the file held whole when it was opened.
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

protected:
    // The file at path opened for reading; none when it cannot be. Its count
    // and header length are each reading's own, so its header step sets them.
    static std::optional<TableRecords> OpenFile(const std::string& path);
    // The same for the full reading, which also reads a table compressed as
    // DATASUS publishes them and one inside a .zip archive (a path that leads
    // through the archive as through a folder), each from a copy in the
    // scratch folder; progress is told how far that copy has come.
    static Result<TableRecords> OpenShipped(const std::string& path, const Progress& progress);

public:
    // Whether the full reading reads the table at path from a copy (it is
    // compressed, or inside an archive), which costs a pass over all of it.
    static bool ReadFromCopy(const std::string& path);

protected:

    // The header's 32 bytes, read once: asking again gives the first outcome.
    std::optional<TableError> ReadHeader();

    std::int64_t m_fileSize;
    DbfHeader m_header;
    std::int64_t m_recordCount = 0;
    std::int64_t m_headerLength = 0;

private:
    TableRecords(std::string path, TableFile file, std::int64_t fileSize)
        : m_fileSize(fileSize), m_path(path), m_besidePath(std::move(path)), m_file(std::move(file)) {}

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

    std::string m_path;
    std::string m_besidePath;
    // The copies taken out of an archive, while the table is open.
    std::shared_ptr<const ScratchFolder> m_extracted;
    TableFile m_file;
    bool m_headerTried = false;
    std::optional<TableError> m_headerError;
    SharedFlag m_cutShort;
};

// A table as the classic commands read it, in steps, in the order their load
// takes them (each step runs once: asking again gives its first outcome):
// versions 3 and 4 only, the field count from the header length, counts
// signed. It exists for any file that opens, so a command can go on as far as
// its steps take it where the full reading refuses the table.
class ClassicTable : public TableRecords {
public:
    // Opens the file at path for reading: the classic load's open step.
    static Result<ClassicTable> OpenFile(const std::string& path);

    std::optional<TableError> ReadHeader();
    // The version check of the classic commands: only versions 3 and 4 pass.
    std::optional<TableError> CheckVersion() const;
    std::optional<TableError> ReadFields();

    // Once the header is read.
    FieldArea LocateFieldArea() const;
    // Once the fields are read.
    const std::vector<DbfFieldDescriptor>& Fields() const { return m_fields; }
    const std::vector<FieldSpan>& FieldSpans() const { return m_spans; }

private:
    explicit ClassicTable(TableRecords&& opened) : TableRecords(std::move(opened)) {}

    bool m_fieldsTried = false;
    std::optional<TableError> m_fieldsError;
    std::vector<DbfFieldDescriptor> m_fields;
    std::vector<FieldSpan> m_spans;
};

// The full reading of a table: every xBase layout, fields up to the
// terminator, long character fields, Visual FoxPro's null flags, the memo
// file, counts unsigned, each format's ways taken from its traits.
class Table : public TableRecords {
public:
    // Fails only when the file cannot be opened (or, compressed or in an
    // archive, copied out), its header read, or it is a dBase II table.
    static Result<Table> Open(const std::string& path, const Progress& progress = {});

    TableFormat Format() const { return m_format; }
    const FormatTraits& Traits() const { return TraitsOf(m_format); }
    // Every field but the hidden _NullFlags one is shown; it is among them.
    const std::vector<Column>& Columns() const { return m_columns; }
    const TableStructure& Structure() const { return m_structure; }
    // None when the table has no memo fields or its memo file is missing.
    const MemoFile* Memo() const { return m_memo ? &*m_memo : nullptr; }
    // What the field decoders need to know of this table.
    DecodeContext Decoding() const;

private:
    explicit Table(TableRecords&& opened) : TableRecords(std::move(opened)) {}

    TableFormat m_format = TableFormat::DBase3;
    std::vector<Column> m_columns;
    TableStructure m_structure;
    std::optional<MemoFile> m_memo;
};

}  // namespace tabulon
