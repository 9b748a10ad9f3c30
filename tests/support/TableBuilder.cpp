/*
 * Assembles a table file's bytes in memory. The setters store their values and return the builder,
 * so calls chain, and bytes() turns the stored state into a file image at the end. Rows are
 * formatted as they are added, against the fields known by then, so the fields must come before
 * row() and deletedRow(). The values given as damage are kept apart from the real ones and patched
 * in last, which leaves the rest of the layout as it was computed.
 */
#include "TableBuilder.h"

namespace tabulon::test {

namespace {

// Low byte first: 0x1234 is stored as 34 12. The string must already reach past at + 1, since
// nothing here grows it.
void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

TableBuilder::TableBuilder() = default;

TableBuilder& TableBuilder::version(std::uint8_t version) {
    m_version = version;
    return *this;
}

TableBuilder& TableBuilder::date(std::uint8_t year, std::uint8_t month, std::uint8_t day) {
    m_year = year;
    m_month = month;
    m_day = day;
    return *this;
}

TableBuilder& TableBuilder::languageDriver(std::uint8_t code) {
    m_languageDriver = code;
    return *this;
}

TableBuilder& TableBuilder::field(const std::string& name, char type, std::uint16_t length,
                                  std::uint8_t decimals) {
    m_fields.push_back({name, type, length, decimals, 0});
    return *this;
}

// Applies to the last field, so at least one field() call must come before it. bytes() writes the
// flags in the classic layout alone.
TableBuilder& TableBuilder::flags(std::uint8_t flags) {
    m_fields.back().flags = flags;
    return *this;
}

TableBuilder& TableBuilder::level7() {
    m_level7 = true;
    return *this;
}

// The cut to 263 keeps the path inside the block that bytes() reserves for it, so writing it
// cannot run into the header padding or lengthen the header.
TableBuilder& TableBuilder::backlink(const std::string& container) {
    m_backlink = true;
    m_container = container.substr(0, 263);
    return *this;
}

// Starts at 1 for the deletion flag: fields of 9 and 90 make records of 100 bytes.
std::size_t TableBuilder::recordLength() const {
    std::size_t length = 1;
    for (const Field& field : m_fields) {
        length += field.length;
    }
    return length;
}

// Cells missing at the end become blanks and cells beyond the last field are dropped, so the
// result is recordLength() bytes long whatever is passed.
std::string TableBuilder::record(char flag, const std::vector<std::string>& cells) const {
    std::string bytes(1, flag);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        std::string cell = i < cells.size() ? cells[i] : std::string();
        cell.resize(m_fields[i].length, ' ');
        bytes += cell;
    }
    return bytes;
}

TableBuilder& TableBuilder::row(const std::vector<std::string>& cells) {
    m_records.push_back(record(' ', cells));
    return *this;
}

TableBuilder& TableBuilder::deletedRow(const std::vector<std::string>& cells) {
    m_records.push_back(record('*', cells));
    return *this;
}

// The length is not checked against the fields: the header counts this record but still gives the
// length the fields add up to.
TableBuilder& TableBuilder::rawRecord(const std::string& bytes) {
    m_records.push_back(bytes);
    return *this;
}

// A flag tells that a count was given, as 0 is a count a test may want. A count of -1 is written
// as FF FF FF FF, which reads unsigned as 4294967295.
TableBuilder& TableBuilder::withRecordCount(std::int32_t count) {
    m_hasRecordCount = true;
    m_recordCount = count;
    return *this;
}

TableBuilder& TableBuilder::withHeaderLength(std::uint16_t length) {
    m_hasHeaderLength = true;
    m_headerLength = length;
    return *this;
}

TableBuilder& TableBuilder::withRecordLength(std::uint16_t length) {
    m_hasRecordLength = true;
    m_recordLength = length;
    return *this;
}

TableBuilder& TableBuilder::truncatedAt(std::size_t size) {
    m_truncatedAt = size;
    return *this;
}

TableBuilder& TableBuilder::withoutEndMark() {
    m_endMark = false;
    return *this;
}

TableBuilder& TableBuilder::withHeaderPadding(const std::string& bytes) {
    m_headerPadding = bytes;
    return *this;
}

TableBuilder& TableBuilder::withoutTerminator() {
    m_terminator = false;
    return *this;
}

std::string TableBuilder::bytes() const {
    const std::size_t fieldsAt = m_level7 ? 68 : 32;
    const std::size_t descriptorSize = m_level7 ? 48 : 32;
    const std::size_t nameSize = m_level7 ? 32 : 11;  // the type follows the name
    const std::size_t lengthAt = m_level7 ? 33 : 16;  // the decimal count follows the length
    const std::size_t terminatorAt = fieldsAt + descriptorSize * m_fields.size();
    // Two classic fields put the terminator at 32 + 2 * 32 = 96 and make a header of 97 bytes; in
    // the level 7 layout they give 164 and 165.
    const std::size_t headerLength =
        terminatorAt + 1 + (m_backlink ? 263 : 0) + m_headerPadding.size();
    std::string bytes(headerLength, '\0');
    bytes[0] = static_cast<char>(m_version);
    bytes[1] = static_cast<char>(m_year);
    bytes[2] = static_cast<char>(m_month);
    bytes[3] = static_cast<char>(m_day);
    Put32(bytes, 4, static_cast<std::uint32_t>(m_records.size()));
    Put16(bytes, 8, static_cast<std::uint16_t>(headerLength));
    Put16(bytes, 10, static_cast<std::uint16_t>(recordLength()));
    bytes[29] = static_cast<char>(m_languageDriver);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Field& field = m_fields[i];
        const std::size_t at = fieldsAt + descriptorSize * i;
        // Replaces as many bytes as it inserts, so the descriptors behind keep their offsets. A
        // shorter name keeps the zeros after it as padding.
        bytes.replace(at, std::min(field.name.size(), nameSize), field.name, 0, nameSize);
        bytes[at + nameSize] = field.type;
        bytes[at + lengthAt] = static_cast<char>(field.length & 0xFF);
        // A length of 300 is stored as 2C 01, and the decimals are then lost.
        bytes[at + lengthAt + 1] =
            static_cast<char>(field.length > 255 ? field.length >> 8 : field.decimals);
        // In the level 7 layout byte 18 lies within the 32-byte name, where a flag would overwrite
        // a letter.
        if (!m_level7) {
            bytes[at + 18] = static_cast<char>(field.flags);
        }
    }
    bytes.replace(terminatorAt + 1, m_container.size(), m_container);
    bytes.replace(headerLength - m_headerPadding.size(), m_headerPadding.size(), m_headerPadding);
    // The byte stays in place even without a terminator, so the records begin where the header
    // length says.
    bytes[terminatorAt] = m_terminator ? 0x0D : ' ';
    for (const std::string& record : m_records) {
        bytes += record;
    }
    if (m_endMark) {
        bytes += '\x1A';
    }
    if (m_hasRecordCount) {
        Put32(bytes, 4, static_cast<std::uint32_t>(m_recordCount));
    }
    if (m_hasHeaderLength) {
        Put16(bytes, 8, m_headerLength);
    }
    if (m_hasRecordLength) {
        Put16(bytes, 10, m_recordLength);
    }
    // Comes last, so it cuts the finished file, end mark included. A size past the end changes
    // nothing, nor does the default npos.
    if (m_truncatedAt < bytes.size()) {
        bytes.resize(m_truncatedAt);
    }
    return bytes;
}

}  // namespace tabulon::test
