/*
 * Tells a compressed table from an ordinary one and unpacks it into a scratch file. Both entry
 * points begin with LayoutOf, whose header length places the stream and whose record bytes bound
 * what it may give. DecompressTable maps the whole input, copies the header, then lets Explode
 * hand pieces of the records to a callback that writes them and reports progress. The callback
 * ends the run by returning false, and a flag tells afterwards whether a write or the user stopped
 * it.
 */
#include "CompressedTable.h"

#include <sys/mman.h>

#include "DbfHeader.h"
#include "Explode.h"
#include "FileNames.h"
#include "ScratchFiles.h"

namespace tabulon {

namespace {

constexpr std::int64_t kCheckValueSize = 4;

struct Layout {
    std::int64_t headerLength;
    std::uint64_t recordBytes;
};

std::optional<Layout> LayoutOf(int descriptor) {
    unsigned char bytes[DbfHeader::kSize];
    if (ReadAt(descriptor, bytes, sizeof bytes, 0).end != ReadEnd::Whole) {
        return std::nullopt;
    }
    const DbfHeader header = DbfHeader::FromBytes(bytes);
    // The header holds these as signed numbers, so they go through their unsigned widths first: a
    // stored length of 0x8001 is 32769 here, not -32767. The count is widened to 64 bits before it
    // is multiplied, so that the product cannot overflow.
    return Layout{static_cast<std::uint16_t>(header.headerLength),
                  std::uint64_t{static_cast<std::uint32_t>(header.recordCount)} *
                      header.RecordLengthForReading()};
}

TableError ErrorOf(ExplodeError error) {
    switch (error) {
        case ExplodeError::CutShort: return TableError::CompressedCutShort;
        case ExplodeError::PastLimit: return TableError::CompressedTooLong;
        case ExplodeError::BadHeader:
        case ExplodeError::TooFarBack:
        // DecompressTable handles a stop before it asks here, so this case only completes the
        // switch.
        case ExplodeError::Stopped: break;
    }
    return TableError::CompressedDamaged;
}

// The file mapped for reading, unmapped when this goes.
class MappedFile {
public:
    MappedFile(int descriptor, std::int64_t size) : m_size(static_cast<std::size_t>(size)) {
        void* at = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        // A failed mapping is kept as null, which callers must test for through Bytes() and which
        // the destructor skips.
        m_at = at == MAP_FAILED ? nullptr : static_cast<const char*>(at);
    }
    ~MappedFile() {
        if (m_at) {
            munmap(const_cast<char*>(m_at), m_size);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* Bytes() const { return m_at; }

private:
    const char* m_at = nullptr;
    std::size_t m_size;
};

}  // namespace

bool IsCompressedTable(const std::string& path, int descriptor, std::int64_t fileSize) {
    if (!HasExtension(path, ".dbc")) {
        return false;
    }
    const std::optional<Layout> layout = LayoutOf(descriptor);
    if (!layout) {
        return false;
    }
    const std::int64_t streamAt = layout->headerLength + kCheckValueSize;
    const std::uint64_t plainSize = std::uint64_t(layout->headerLength) + layout->recordBytes;
    unsigned char opening[2];
    // With a 97-byte header and 10 records of 20 bytes, a file of 297 bytes, or 298 with an
    // end-of-file mark, is a plain table. The sizes are compared first, so such a file is not read
    // again.
    return std::uint64_t(fileSize) != plainSize && std::uint64_t(fileSize) != plainSize + 1 &&
           ReadAt(descriptor, opening, sizeof opening, streamAt).end == ReadEnd::Whole &&
           IsImplodeHeader(opening[0], opening[1]);
}

Result<TableFile> DecompressTable(int descriptor, std::int64_t fileSize, const Progress& progress) {
    const std::optional<Layout> layout = LayoutOf(descriptor);
    const std::int64_t streamAt = layout ? layout->headerLength + kCheckValueSize : 0;
    if (!layout || fileSize <= streamAt) {
        return TableError::CompressedCutShort;
    }
    // The records, and the end-of-file mark many writers add after them.
    const std::uint64_t limit = layout->recordBytes + 1;
    // Asked before anything is created, with the most the output can come to: header, records and
    // one byte more.
    if (!ScratchHasRoomFor(std::uint64_t(layout->headerLength) + limit)) {
        return TableError::NoRoomToDecompress;
    }
    TableFile scratch = CreateScratchFile();
    // The stream given to Explode is a view into this mapping, which must therefore outlive the
    // call.
    const MappedFile input(descriptor, fileSize);
    if (!scratch.IsOpen() || !input.Bytes()) {
        return TableError::ScratchNotWritten;
    }
    const int out = scratch.Descriptor();
    if (!WriteAll(out, input.Bytes(), static_cast<std::size_t>(layout->headerLength))) {
        return TableError::ScratchNotWritten;
    }
    std::uint64_t written = 0;
    bool writeFailed = false;
    const std::int64_t total = static_cast<std::int64_t>(layout->recordBytes);
    const std::optional<ExplodeError> error = Explode(
        std::string_view(input.Bytes() + streamAt, static_cast<std::size_t>(fileSize - streamAt)),
        limit, [&](const char* bytes, std::size_t size) {
            if (!WriteAll(out, bytes, size)) {
                writeFailed = true;
                return false;
            }
            written += size;
            // An empty progress means carry on. With an end-of-file mark in the stream, written
            // ends one above total.
            return !progress || progress(static_cast<std::int64_t>(written), total);
        });
    if (error == ExplodeError::Stopped) {
        return writeFailed ? TableError::ScratchNotWritten : TableError::OpenCancelled;
    }
    if (error) {
        return ErrorOf(*error);
    }
    return Result<TableFile>(std::move(scratch));
}

}  // namespace tabulon
