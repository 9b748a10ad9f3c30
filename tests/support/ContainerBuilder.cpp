/*
 * Collects the objects of a database container and turns them into the bytes of its two files. An
 * object's record waits in a list, while a table's properties go at once into the memo builder,
 * whose block number the record keeps. The table file is then built from the list and the memo
 * file from the memo builder, so both must be taken after the last object is added for their block
 * numbers to agree.
 */
#include "ContainerBuilder.h"

#include <algorithm>

#include "TableBuilder.h"

namespace tabulon::test {

namespace {

constexpr std::uint16_t kBlockSize = 64;

std::string Little32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// A property: its whole length, two bytes Visual FoxPro writes as 1 and 0,
// its number and its value.
std::string Property(unsigned char number, const std::string& value) {
    // The 7 counts the length's own 4 bytes, the two fixed bytes and the number, so a one-byte
    // value gives a length of 8.
    return Little32(static_cast<std::uint32_t>(7 + value.size())) + std::string("\1\0", 2) +
           static_cast<char>(number) + value;
}

}  // namespace

ContainerBuilder::ContainerBuilder() : m_memo(MemoFileBuilder::Form::FoxPro, kBlockSize) {
    object(1, 1, "Database", "Database");
}

ContainerBuilder& ContainerBuilder::object(std::int32_t objectId, std::int32_t parentId,
                                           const std::string& type, const std::string& name,
                                           const std::string& file, bool deleted) {
    // Objects other than tables keep 0, which no memo can have because the memo file's header
    // takes up the first blocks.
    std::uint32_t block = 0;
    if (type == "Table") {
        // The table's kind (1), then its file.
        block = m_memo.memo(Property(2, "\1") + (file.empty() ? "" : Property(1, file + '\0')));
    }
    m_objects.push_back({objectId, parentId, type, name, block, deleted});
    // Keeps the highest number seen, even when objects are given out of order, so table() never
    // reuses one.
    m_lastId = std::max(m_lastId, objectId);
    return *this;
}

ContainerBuilder& ContainerBuilder::table(const std::string& name, const std::string& file,
                                          const std::vector<std::string>& fields) {
    // Taken before object() moves m_lastId on, since each field needs it as parent: on a new
    // builder a table with two fields becomes 2 and its fields 3 and 4.
    const std::int32_t tableId = m_lastId + 1;
    object(tableId, 1, "Table", name, file);
    for (const std::string& field : fields) {
        object(m_lastId + 1, tableId, "Field", field);
    }
    return *this;
}

std::string ContainerBuilder::dbc() const {
    TableBuilder builder;
    builder.version(0x30).backlink();
    builder.field("OBJECTID", 'I', 4).field("PARENTID", 'I', 4).field("OBJECTTYPE", 'C', 10);
    builder.field("OBJECTNAME", 'C', 128).field("PROPERTY", 'M', 4).flags(0x04);
    builder.field("CODE", 'M', 4).flags(0x04).field("RIINFO", 'C', 6).field("USER", 'M', 4);
    for (const Object& object : m_objects) {
        // The cells follow the order of the fields declared above; numbers and memo pointers are 4
        // raw little-endian bytes, not digits.
        const std::vector<std::string> cells = {
            Little32(static_cast<std::uint32_t>(object.objectId)),
            Little32(static_cast<std::uint32_t>(object.parentId)),
            object.type,
            object.name,
            Little32(object.properties),
            Little32(0),
            "",
            Little32(0),
        };
        if (object.deleted) {
            builder.deletedRow(cells);
        } else {
            builder.row(cells);
        }
    }
    return builder.bytes();
}

std::string ContainerBuilder::dct() const {
    return m_memo.bytes();
}

}  // namespace tabulon::test
