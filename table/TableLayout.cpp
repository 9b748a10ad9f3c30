/*
 * Loads a table's structure through stdio in fixed steps: path check, open, header, version check,
 * field descriptors. The steps share the stream's position, so the header must be read first and
 * the descriptors right after it. A step that fails shows its message through the Reporter and
 * returns an empty result, on which the later steps are skipped. LoadTableLayout runs the whole
 * sequence, and the open file ends up inside the TableLayout it returns.
 */
#include "TableLayout.h"

namespace tabulon {

namespace {

constexpr long kLevel7FieldsAt = 68;
constexpr unsigned char kFieldAreaTerminator = 0x0D;
constexpr std::size_t kReadBufferSize = 1 << 17;

}  // namespace

TableFile::TableFile(std::FILE* file) : m_file(file) {
    if (m_file) {
        // setvbuf has to come before the first read on the stream, so the buffer is set here. The
        // stream only borrows it; m_buffer keeps it alive.
        m_buffer.reset(new char[kReadBufferSize]);
        std::setvbuf(m_file.get(), m_buffer.get(), _IOFBF, kReadBufferSize);
    }
}

bool CheckTablePath(const std::string& path, Reporter& reporter) {
    if (!path.empty()) {
        return true;
    }
    reporter.ShowMessage("You must select a dBase file name first,\n click on Open DB icon.");
    return false;
}

// A failed open still returns a TableFile, an empty one that tests false.
TableFile OpenTableFile(const std::string& path, Reporter& reporter) {
    TableFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reporter.ShowMessage("ERROR: File couldn't be opened.");
    }
    return file;
}

std::optional<DbfHeader> ReadTableHeader(std::FILE* file, Reporter& reporter) {
    unsigned char bytes[DbfHeader::kSize];
    // Read as one item of kSize bytes, so a file shorter than the header fails as a whole; feof
    // then picks the message.
    if (std::fread(bytes, DbfHeader::kSize, 1, file) != 1) {
        reporter.ShowMessage(std::feof(file) ? "Unexpected end of database file.\n"
                                             : "ERROR: File read error (Database header).");
        return std::nullopt;
    }
    return DbfHeader::FromBytes(bytes);
}

bool CheckTableVersion(const DbfHeader& header, Reporter& reporter) {
    if (header.IsSupportedVersion()) {
        return true;
    }
    reporter.ShowMessage("The version of dBASE may not be compatable.");
    return false;
}

// A dBase 7 table has a 68-byte header and 48-byte descriptors: its header
// length is 68 + 48 n + 1 with the terminator at 68 + 48 n. Every other table,
// and one whose terminator cannot be read, has the classic layout.
FieldArea LocateFieldArea(std::FILE* file, const DbfHeader& header) {
    const FieldArea classic{DescriptorLayout::Classic, header.FieldCountFromHeaderLength()};
    const long headerLength = header.headerLength;
    // The length test comes first so that the remainder is never taken of a negative number. A
    // length of 213 passes, as 213 - 68 - 1 = 144 is 3 times 48; 214 does not.
    if (header.VersionNumber() != 4 || headerLength < kLevel7FieldsAt + 1 ||
        (headerLength - kLevel7FieldsAt - 1) % DbfFieldDescriptor::kLevel7Size != 0) {
        return classic;
    }
    const long terminatorAt = headerLength - 1;
    unsigned char terminator = 0;
    // The probe for the terminator moves the stream, so its position is kept: classic descriptors
    // are later read from where the header ended.
    const long resumeAt = std::ftell(file);
    const bool found = std::fseek(file, terminatorAt, SEEK_SET) == 0 &&
                       std::fread(&terminator, 1, 1, file) == 1 &&
                       terminator == kFieldAreaTerminator;
    // A probe past the end of the file must leave no end or error mark, since ReadFieldDescriptors
    // chooses its message by feof.
    std::clearerr(file);
    std::fseek(file, resumeAt, SEEK_SET);
    if (!found) {
        return classic;
    }
    // With a header length of 213 the terminator is at 212, and (212 - 68) / 48 gives 3 fields.
    return FieldArea{DescriptorLayout::Level7,
                     static_cast<std::uint32_t>((terminatorAt - kLevel7FieldsAt) /
                                                DbfFieldDescriptor::kLevel7Size)};
}

std::optional<std::vector<DbfFieldDescriptor>> ReadFieldDescriptors(std::FILE* file,
                                                                    const DbfHeader& header,
                                                                    const std::string& path,
                                                                    Reporter& reporter) {
    const FieldArea area = LocateFieldArea(file, header);
    // A header length below 32 (negative included) wraps the count to over 134
    // million descriptors, some 4 GiB of array: refused as the allocation it is.
    if (area.layout == DescriptorLayout::Classic && header.headerLength < DbfHeader::kSize) {
        reporter.ShowMessage("Couldn't allocate memory for the column definations.");
        return std::nullopt;
    }
    const bool level7 = area.layout == DescriptorLayout::Level7;
    const std::size_t itemSize =
        level7 ? DbfFieldDescriptor::kLevel7Size : DbfFieldDescriptor::kClassicSize;
    std::vector<unsigned char> bytes(area.fieldCount * itemSize, 0);
    // Only the dBase 7 layout needs a seek, its descriptors starting at 68 rather than straight
    // after the bytes ReadTableHeader took.
    if (level7) {
        std::fseek(file, kLevel7FieldsAt, SEEK_SET);
    }
    // All descriptors must be there, or none are returned. A count of zero reads nothing and gives
    // an empty list, not an error.
    if (std::fread(bytes.data(), itemSize, area.fieldCount, file) != area.fieldCount) {
        reporter.ShowMessage(
            std::feof(file) ? std::string("ERROR: Unexpected end of file (Column definations).")
                            : "ERROR: File '" + path + "', read error (Column definations).");
        return std::nullopt;
    }
    std::vector<DbfFieldDescriptor> fields;
    fields.reserve(area.fieldCount);
    for (std::size_t i = 0; i < area.fieldCount; ++i) {
        const unsigned char* item = bytes.data() + i * itemSize;
        fields.push_back(level7 ? DbfFieldDescriptor::FromLevel7Bytes(item)
                                : DbfFieldDescriptor::FromClassicBytes(item));
    }
    return fields;
}

TableFile OpenTable(const std::string& path, Reporter& reporter) {
    if (!CheckTablePath(path, reporter)) {
        return TableFile();
    }
    return OpenTableFile(path, reporter);
}

// Takes the file over: on a failed step it closes on return, otherwise it moves into the result.
// The stream must stand at the start of the file.
std::optional<TableLayout> ReadTableLayout(TableFile file, const std::string& path,
                                           Reporter& reporter) {
    std::optional<DbfHeader> header = ReadTableHeader(file.get(), reporter);
    // The version is checked only once a header was read, and before any descriptor is, so an
    // unsupported table shows just the version message.
    if (!header || !CheckTableVersion(*header, reporter)) {
        return std::nullopt;
    }
    std::optional<std::vector<DbfFieldDescriptor>> fields =
        ReadFieldDescriptors(file.get(), *header, path, reporter);
    if (!fields) {
        return std::nullopt;
    }
    return TableLayout{std::move(file), *header, std::move(*fields)};
}

std::optional<TableLayout> LoadTableLayout(const std::string& path, Reporter& reporter) {
    TableFile file = OpenTable(path, reporter);
    if (!file) {
        return std::nullopt;
    }
    return ReadTableLayout(std::move(file), path, reporter);
}

}  // namespace tabulon
