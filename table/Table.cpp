/*
 * Opens a table's file and reads its header, field descriptors and records for both readings.
 * OpenFile takes the file as it is, while OpenShipped may first extract it from an archive, then
 * decompress it, and hands on the resulting copy. The header comes next, since the field area,
 * record length and record offsets are worked out from it. Record reads then go through
 * ReadRecords, which compares what arrived with the file size noted at opening and flags a file
 * that shrank.
 */
#include "Table.h"

#include <sys/stat.h>

#include <algorithm>

#include "ArchiveTable.h"
#include "CompressedTable.h"
#include "FileNames.h"

namespace tabulon {

namespace {

constexpr unsigned char kFieldAreaTerminator = 0x0D;

TableError ReadError(ReadEnd end, TableError atEndOfFile, TableError otherwise) {
    return end == ReadEnd::EndOfFile ? atEndOfFile : otherwise;
}

bool EndsLevel7FieldArea(int descriptor, std::int64_t headerLength) {
    unsigned char terminator = 0;
    // The length is tested first, so the read happens just for a header that can end a dBase 7
    // field area. With 2 fields it is 68 + 2 * 48 + 1 = 165, and the terminator is the byte at
    // 164.
    return HasLevel7Length(headerLength) &&
           ReadAt(descriptor, &terminator, 1, headerLength - 1).end == ReadEnd::Whole &&
           terminator == kFieldAreaTerminator;
}

}  // namespace

TableFormat FormatOfHeader(int descriptor, std::uint8_t version, std::int64_t headerLength) {
    // Version 0x04 alone is ambiguous; for other versions the && spares the file read.
    return FormatOfVersion(version,
                           version == 0x04 && EndsLevel7FieldArea(descriptor, headerLength));
}

FieldArea LocateFieldArea(int descriptor, const DbfHeader& header) {
    const long headerLength = header.headerLength;
    const DescriptorLayout* layout =
        TraitsOf(FormatOfHeader(descriptor, static_cast<std::uint8_t>(header.VersionNumber()),
                                headerLength))
            .layout;
    if (layout == &kClassicLayout) {
        return FieldArea{layout, header.FieldCountFromHeaderLength()};
    }
    // The 1 is the terminator's byte: a dBase 7 header of 165 bytes gives (165 - 1 - 68) / 48 = 2
    // fields.
    return FieldArea{layout, static_cast<std::uint32_t>((headerLength - 1 - layout->fieldsAt) /
                                                        layout->descriptorSize)};
}

Result<std::vector<DbfFieldDescriptor>> ReadFieldDescriptors(int descriptor,
                                                             const DbfHeader& header) {
    const FieldArea area = LocateFieldArea(descriptor, header);
    // A header length below 32 (negative included) wraps the count to over 134
    // million descriptors, some 4 GiB of array: refused as the allocation it is.
    if (area.layout == &kClassicLayout && header.headerLength < DbfHeader::kSize) {
        return TableError::DescriptorsNotAllocated;
    }
    const DescriptorLayout& layout = *area.layout;
    const std::size_t size = std::size_t{area.fieldCount} * layout.descriptorSize;
    std::vector<unsigned char> bytes(size, 0);
    const ReadOutcome read = ReadAt(descriptor, bytes.data(), size, layout.fieldsAt);
    if (read.end != ReadEnd::Whole) {
        return ReadError(read.end, TableError::DescriptorsCutShort,
                         TableError::DescriptorsUnreadable);
    }
    return DescriptorsFromBytes(bytes.data(), area.fieldCount, layout);
}

std::optional<TableError> TableRecords::ReadHeader() {
    if (!m_headerTried) {
        // Set before the read, so a failure is kept too and a later call returns it without
        // touching the file.
        m_headerTried = true;
        unsigned char bytes[DbfHeader::kSize];
        const ReadOutcome read = ReadAt(Descriptor(), bytes, sizeof bytes, 0);
        if (read.end == ReadEnd::Whole) {
            m_header = DbfHeader::FromBytes(bytes);
        } else {
            m_headerError =
                ReadError(read.end, TableError::HeaderCutShort, TableError::HeaderUnreadable);
        }
    }
    return m_headerError;
}

std::int64_t TableRecords::WholeRecordCount() const {
    const std::int64_t length = static_cast<std::int64_t>(RecordLength());
    if (length == 0 || m_fileSize <= m_headerLength) {
        return 0;
    }
    // The division drops a partial last record: 1000 bytes with a 97-byte header and records of 50
    // hold 18 whole ones, so a header count of 20 gives 18 and a count of 5 stays 5.
    return std::min(m_recordCount, (m_fileSize - m_headerLength) / length);
}

CodePage TableRecords::DetectCodePage() const {
    const bool headerRead = m_headerTried && !m_headerError;
    // The qualified name reaches the free function, which this member would otherwise hide. An
    // unread or failed header passes 0 as its driver.
    return tabulon::DetectCodePage(m_besidePath, headerRead ? m_header.languageDriver : 0);
}

// The view points into buffer, so it lasts until the caller changes or reuses that buffer.
std::optional<std::string_view> TableRecords::RecordAt(std::int64_t index,
                                                       std::vector<char>& buffer) const {
    const std::size_t length = RecordLength();
    if (index < 0 || index >= RecordCount() || length == 0) {
        return std::nullopt;
    }
    buffer.resize(length);
    if (ReadRecords(index, 1, buffer.data()).end != ReadEnd::Whole) {
        return std::nullopt;
    }
    return std::string_view(buffer.data(), length);
}

ReadOutcome TableRecords::ReadRecords(std::int64_t first, std::size_t count, char* into) const {
    const std::size_t length = RecordLength();
    const ReadOutcome read = ReadAt(Descriptor(), into, count * length, RecordOffset(first));
    // With 100 whole records at opening, a read of 20 from record 90 that brings 10 reaches 100
    // and is an ordinary end; one that brings 7 stops at 97 and sets the flag. A table that was
    // short from the start thus never sets it by ending where it did.
    if (read.end != ReadEnd::Whole && length > 0 &&
        first + static_cast<std::int64_t>(read.bytesRead / length) < WholeRecordCount()) {
        m_cutShort.Set();
    }
    return read;
}

std::optional<TableRecords> TableRecords::OpenFile(const std::string& path) {
    TableFile file = TableFile::Open(path.c_str());
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    struct stat status;
    // This size is the measure for WholeRecordCount from here on. If fstat fails it is 0, and no
    // record counts as whole.
    const std::int64_t size = fstat(file.Descriptor(), &status) == 0 ? status.st_size : 0;
    return TableRecords(path, std::move(file), size);
}

Result<TableRecords> TableRecords::OpenShipped(const std::string& path, const Progress& progress) {
    std::string readPath = path;
    std::shared_ptr<const ScratchFolder> extracted;
    if (const std::optional<ArchivePath> inArchive = SplitArchivePath(path)) {
        // Owned by this scope until the extraction succeeds, so a failed one removes the folder
        // and whatever was written into it.
        std::optional<ScratchFolder> folder = ScratchFolder::Create();
        if (!folder) {
            return TableError::ScratchNotWritten;
        }
        Result<std::string> copy = ExtractArchiveTable(*inArchive, *folder, progress);
        if (!copy) {
            return copy.Error();
        }
        readPath = *copy;
        // The table shares ownership of the folder, which therefore lasts as long as the table; on
        // an early return below it is removed.
        extracted = std::make_shared<const ScratchFolder>(std::move(*folder));
    }
    std::optional<TableRecords> opened = OpenFile(readPath);
    if (!opened) {
        return TableError::NotOpened;
    }
    // Just the shown path goes back to the one asked for. The path beside which the memo and .cpg
    // files are looked for stays that of the copy.
    opened->m_path = path;
    opened->m_extracted = std::move(extracted);
    // Tested on the extracted copy, so a compressed table inside an archive goes through both
    // steps.
    if (IsCompressedTable(readPath, opened->Descriptor(), opened->m_fileSize)) {
        Result<TableFile> records = DecompressTable(opened->Descriptor(), opened->m_fileSize, progress);
        if (!records) {
            return records.Error();
        }
        struct stat status;
        // Record counts must be bounded by the decompressed size, not the compressed one. It is
        // taken before the move below gives the descriptor away.
        opened->m_fileSize = fstat(records->Descriptor(), &status) == 0 ? status.st_size : 0;
        opened->m_file = std::move(*records);
    }
    return Result<TableRecords>(std::move(*opened));
}

bool TableRecords::ReadFromCopy(const std::string& path) {
    if (SplitArchivePath(path)) {
        return true;
    }
    // An archive path has been answered without opening anything; here the extension decides
    // first, so other files are not opened either.
    const std::optional<TableRecords> opened =
        HasExtension(path, ".dbc") ? OpenFile(path) : std::nullopt;
    return opened && IsCompressedTable(path, opened->Descriptor(), opened->m_fileSize);
}

Result<ClassicTable> ClassicTable::OpenFile(const std::string& path) {
    std::optional<TableRecords> opened = TableRecords::OpenFile(path);
    if (!opened) {
        return TableError::NotOpened;
    }
    return ClassicTable(std::move(*opened));
}

// Hides the base step and adds what it leaves to each reading: until this succeeds, the record
// count and header length stay 0.
std::optional<TableError> ClassicTable::ReadHeader() {
    std::optional<TableError> error = TableRecords::ReadHeader();
    if (!error) {
        // Signed, as the classic commands read them: a count with bit 31 set
        // counts no records.
        m_recordCount = std::max<std::int32_t>(m_header.recordCount, 0);
        m_headerLength = m_header.headerLength;
    }
    return error;
}

std::optional<TableError> ClassicTable::CheckVersion() const {
    if (m_header.IsSupportedVersion()) {
        return std::nullopt;
    }
    return TableError::VersionRefused;
}

// Needs a successful ReadHeader first: the field area is located from m_header, and the first
// outcome, good or bad, is kept.
std::optional<TableError> ClassicTable::ReadFields() {
    if (!m_fieldsTried) {
        m_fieldsTried = true;
        Result<std::vector<DbfFieldDescriptor>> fields =
            ReadFieldDescriptors(Descriptor(), m_header);
        if (fields) {
            m_fields = std::move(*fields);
            // Fields of 10 and 5 bytes start at 1 and 11; in records of 14 bytes the second is cut
            // to 3.
            m_spans = LayFieldSpans(m_fields, RecordLength(),
                                    [](const DbfFieldDescriptor& field) { return field.length; });
        } else {
            m_fieldsError = fields.Error();
        }
    }
    return m_fieldsError;
}

FieldArea ClassicTable::LocateFieldArea() const {
    return tabulon::LocateFieldArea(Descriptor(), m_header);
}

// The context points at the hidden column inside m_columns, so it must not outlive this table.
// Without a hidden column nullFlags keeps its default; with several, the last one is taken.
DecodeContext Table::Decoding() const {
    DecodeContext context;
    context.format = m_format;
    context.memo = Memo();
    for (const Column& column : m_columns) {
        if (column.hidden) {
            context.nullFlags = &column;
        }
    }
    return context;
}

}  // namespace tabulon
