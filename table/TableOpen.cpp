// The full reading of a table: every xBase layout, as the version byte and the
// header's structure tell them apart.

#include <algorithm>

#include "Table.h"

namespace tabulon {

namespace {

constexpr unsigned char kTerminator = 0x0D;
constexpr std::uint8_t kNullable = 0x02;

Column ColumnOf(const DbfFieldDescriptor& field, const FormatTraits& traits) {
    Column column;
    column.name = field.Name();
    column.type = field.type;
    column.length = field.length;
    column.decimals = field.decimalCount;
    // FoxPro and Clipper keep texts longer than 255 bytes with the high byte
    // of the length in the decimal count.
    if (column.type == 'C') {
        column.length += 256u * column.decimals;
        column.decimals = 0;
    }
    // Only formats with null flags give byte 18 a meaning; dBase reserves
    // it, and some of its writers leave bytes there.
    if (traits.nullFlags) {
        column.flags = field.flags;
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

Result<Table> Table::Open(const std::string& path, const Progress& progress) {
    if (path.empty()) {
        return TableError::NoPath;
    }
    Result<TableRecords> opened = TableRecords::OpenShipped(path, progress);
    if (!opened) {
        return opened.Error();
    }
    Table table(std::move(*opened));
    if (std::optional<TableError> error = table.ReadHeader()) {
        return *error;
    }
    const int descriptor = table.Descriptor();
    // The full reading takes the header's lengths and count as unsigned.
    const DbfHeader& header = table.m_header;
    const auto headerLength = static_cast<std::uint16_t>(header.headerLength);
    table.m_format = FormatOfHeader(descriptor, header.version, headerLength);
    if (table.m_format == TableFormat::DBase2) {
        return TableError::DBase2NotRead;
    }
    const FormatTraits& traits = table.Traits();
    table.m_recordCount = static_cast<std::uint32_t>(header.recordCount);
    table.m_headerLength = headerLength;

    const DescriptorLayout& layout = *traits.layout;
    table.m_structure.fileSize = table.m_fileSize;
    table.m_structure.fieldsAt = layout.fieldsAt;

    // The descriptors up to the terminator; without one, those that fit
    // before the header length.
    const std::int64_t areaEnd = std::max<std::int64_t>(headerLength, layout.fieldsAt);
    std::vector<unsigned char> area(static_cast<std::size_t>(areaEnd - layout.fieldsAt));
    const std::size_t held =
        ReadAt(descriptor, area.data(), area.size(), layout.fieldsAt).bytesRead;
    std::size_t fieldCount = 0;
    for (std::size_t at = 0; at < held; at += layout.descriptorSize) {
        if (area[at] == kTerminator) {
            table.m_structure.terminatorAt = layout.fieldsAt + static_cast<std::int64_t>(at);
            break;
        }
        if (at + layout.descriptorSize > held) {
            break;
        }
        ++fieldCount;
    }
    for (const DbfFieldDescriptor& field : DescriptorsFromBytes(area.data(), fieldCount, layout)) {
        table.m_columns.push_back(ColumnOf(field, traits));
    }

    const std::vector<FieldSpan> spans = LayFieldSpans(
        table.m_columns, table.RecordLength(), [](const Column& column) { return column.length; });
    for (std::size_t i = 0; i < spans.size(); ++i) {
        Column& column = table.m_columns[i];
        column.offset = spans[i].offset;
        column.stored = spans[i].length;
        table.m_structure.hasMemoFields |= IsMemoField(column, table.m_format);
    }
    if (traits.nullFlags) {
        AssignNullFlagBits(table.m_columns);
    }
    if (table.m_structure.hasMemoFields) {
        table.m_memo = MemoFile::OpenBeside(table.BesidePath(), table.m_format);
    }
    return Result<Table>(std::move(table));
}

}  // namespace tabulon
