// The full reading of a table: every xBase layout, as the version byte and the
// header's structure tell them apart.

#include <algorithm>
#include <cstring>

#include "Table.h"

namespace tabulon {

namespace {

constexpr unsigned char kTerminator = 0x0D;
constexpr std::uint8_t kNullable = 0x02;

Column ColumnFromDescriptor(const unsigned char* bytes, const DescriptorLayout& layout,
                            TableFormat format) {
    Column column;
    const void* nul = std::memchr(bytes, '\0', layout.nameSize);
    column.name.assign(reinterpret_cast<const char*>(bytes),
                       nul ? static_cast<const unsigned char*>(nul) - bytes : layout.nameSize);
    column.type = static_cast<char>(bytes[layout.typeAt]);
    column.length = bytes[layout.lengthAt];
    column.decimals = bytes[layout.decimalsAt];
    // FoxPro and Clipper keep texts longer than 255 bytes with the high byte
    // of the length in the decimal count.
    if (column.type == 'C') {
        column.length += 256u * column.decimals;
        column.decimals = 0;
    }
    // Only Visual FoxPro gives byte 18 a meaning; dBase reserves it, and some
    // of its writers leave bytes there.
    if (IsVisualFoxPro(format)) {
        column.flags = bytes[18];
    }
    column.hidden = column.type == '0';
    return column;
}

// Visual FoxPro gives every varying-length field a bit that says its value is
// shorter than the field, and every nullable field a bit that says it is null,
// in field order, the length bit first.
void AssignNullFlagBits(std::vector<Column>& columns) {
    int bit = 0;
    for (Column& column : columns) {
        if (column.hidden) {
            continue;
        }
        if (column.type == 'V' || column.type == 'Q') {
            column.varLengthBit = bit++;
        }
        if (column.flags & kNullable) {
            column.nullBit = bit++;
        }
    }
}

}  // namespace

Result<Table> Table::Open(const std::string& path) {
    if (path.empty()) {
        return TableError::NoPath;
    }
    Result<Table> opened = OpenFile(path);
    if (!opened) {
        return opened;
    }
    Table& table = *opened;
    if (std::optional<TableError> error = table.ReadHeader()) {
        return *error;
    }
    const int descriptor = table.Descriptor();
    // The full reading takes the header's lengths and count as unsigned.
    const DbfHeader& header = table.m_header;
    const auto headerLength = static_cast<std::uint16_t>(header.headerLength);
    unsigned char lastHeaderByte = 0;
    const bool level7Terminator =
        headerLength > 0 &&
        ReadAt(descriptor, &lastHeaderByte, 1, headerLength - 1).end == ReadEnd::Whole &&
        lastHeaderByte == kTerminator;
    table.m_format = FormatOfVersion(header.version, headerLength, level7Terminator);
    if (table.m_format == TableFormat::DBase2) {
        return TableError::DBase2NotRead;
    }
    table.m_recordCount = static_cast<std::uint32_t>(header.recordCount);
    table.m_headerLength = headerLength;

    const DescriptorLayout& layout = DescriptorLayoutOf(table.m_format);
    table.m_structure.fieldsAt = layout.fieldsAt;

    // The descriptors up to the terminator; without one, those that fit
    // before the header length.
    const std::int64_t areaEnd = std::max<std::int64_t>(headerLength, layout.fieldsAt);
    std::vector<unsigned char> area(static_cast<std::size_t>(areaEnd - layout.fieldsAt));
    const std::size_t held =
        ReadAt(descriptor, area.data(), area.size(), layout.fieldsAt).bytesRead;
    for (std::size_t at = 0; at < held; at += layout.descriptorSize) {
        if (area[at] == kTerminator) {
            table.m_structure.terminatorAt = layout.fieldsAt + static_cast<std::int64_t>(at);
            break;
        }
        if (at + layout.descriptorSize > held) {
            break;
        }
        table.m_columns.push_back(ColumnFromDescriptor(area.data() + at, layout, table.m_format));
    }

    const std::size_t recordLength = table.RecordLength();
    std::size_t offset = 1;
    for (Column& column : table.m_columns) {
        const FieldSpan span = FieldSpan::CutAtRecordEnd(offset, column.length, recordLength);
        column.offset = span.offset;
        column.stored = span.length;
        offset += column.length;
        table.m_spans.push_back(span);
        table.m_structure.hasMemoFields |= IsMemoField(column, table.m_format);
    }
    if (IsVisualFoxPro(table.m_format)) {
        AssignNullFlagBits(table.m_columns);
    }
    if (table.m_structure.hasMemoFields) {
        table.m_memo = MemoFile::OpenBeside(path, table.m_format);
    }
    return opened;
}

}  // namespace tabulon
