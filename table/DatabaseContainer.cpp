/*
 * Reads a container's records into a list of tables with the long names of their fields, and finds
 * a table in it by its file. Read walks the records once, gathering tables and fields apart, and
 * only then sorts them and gives each field to its parent, so the records may stand in any order.
 * The constructor looks up the file of each table once, and TableOfFile compares identities from
 * then on. A needed value that cannot be read ends Read with why set, so a partial list is not
 * returned.
 */
#include "DatabaseContainer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "FileNames.h"
#include "RecordScan.h"
#include "Table.h"

namespace tabulon {

namespace {

// The fields every container has, with the types it gives them.
struct ObjectFields {
    const Column* objectId = nullptr;
    const Column* parentId = nullptr;
    const Column* objectType = nullptr;
    const Column* objectName = nullptr;
    const Column* property = nullptr;
};

// The name matches in any letter case, the type letter only exactly. The pointer leads into the
// table's own columns, so it must not outlive the table.
const Column* FieldNamed(const Table& table, const char* name, char type) {
    for (const Column& column : table.Columns()) {
        if (SameLetters(column.name, name) && column.type == type) {
            return &column;
        }
    }
    return nullptr;
}

// An object's properties follow one another, each its length (4 bytes, little
// endian, counting the whole property), 2 bytes, its number and its value;
// number 1 of a table is the path of its file, ending at a NUL.
constexpr std::size_t kPropertyHead = 7;
constexpr unsigned char kTablePath = 1;

std::string TablePathProperty(const std::string& properties) {
    std::size_t at = 0;
    // at never passes the end, since each length is checked against what is left, so this
    // subtraction cannot wrap.
    while (properties.size() - at >= kPropertyHead) {
        const auto* head = reinterpret_cast<const unsigned char*>(properties.data() + at);
        const std::uint32_t length = std::uint32_t{head[0]} | (std::uint32_t{head[1]} << 8) |
                                     (std::uint32_t{head[2]} << 16) |
                                     (std::uint32_t{head[3]} << 24);
        // A length below the head's 7 bytes is no property, and one of 0 would keep the loop in
        // place for good. One past the end would read outside the memo.
        if (length < kPropertyHead || length > properties.size() - at) {
            break;
        }
        if (head[6] == kTablePath) {
            std::string path = properties.substr(at + kPropertyHead, length - kPropertyHead);
            // Cuts the path at its first NUL: a property of length 17 has a 10-byte value, which
            // holds "items.dbf" and its NUL.
            path.resize(std::strlen(path.c_str()));
            std::replace(path.begin(), path.end(), '\\', '/');
            return path;
        }
        at += length;
    }
    return {};
}

struct FieldObject {
    std::int32_t objectId;
    std::int32_t parentId;
    std::string name;
};

}  // namespace

std::optional<DatabaseContainer> DatabaseContainer::Read(const Table& table, std::string& why) {
    ObjectFields fields;
    const struct {
        const Column** field;
        const char* name;
        char type;
    } wanted[] = {
        {&fields.objectId, "OBJECTID", 'I'},     {&fields.parentId, "PARENTID", 'I'},
        {&fields.objectType, "OBJECTTYPE", 'C'}, {&fields.objectName, "OBJECTNAME", 'C'},
        {&fields.property, "PROPERTY", 'M'},
    };
    for (const auto& field : wanted) {
        *field.field = FieldNamed(table, field.name, field.type);
        if (!*field.field) {
            why = std::string("it has no ") + field.name + " field of type " + field.type;
            return std::nullopt;
        }
    }
    if (!table.Memo()) {
        why = "its memo file " +
              MemoFile::NameBeside(table.Path(),
                                   MemoFile::ExtensionsBeside(table.Path(), table.Format())[0]) +
              " is not beside it";
        return std::nullopt;
    }

    const TextDecoder decoder(*table.DetectCodePage().info);
    const DecodeContext context = table.Decoding();
    std::vector<ContainerTable> tables;
    std::vector<FieldObject> fieldObjects;
    RecordScanner scanner(table);
    // Shared by every valueOf call below, each overwriting the last, so a result must be copied
    // out before the next field is decoded.
    CellValue value;
    // The value of field in record, which the container cannot do without.
    auto valueOf = [&](const Column& field, const Record& record) {
        DecodeField(field, record.bytes, context, value);
        if (value.kind == CellValue::Kind::Unreadable) {
            why = "record " + std::to_string(record.index) + ", " + field.name + ": " + value.why;
            return false;
        }
        return true;
    };
    while (const std::optional<Record> record = scanner.Next()) {
        // A '*' in the first byte marks a deleted record.
        if (record->bytes.empty() || record->bytes[0] == '*') {
            continue;
        }
        if (!valueOf(*fields.objectType, *record)) {
            return std::nullopt;
        }
        const bool isTable = value.text == "Table";
        if (!isTable && value.text != "Field") {
            continue;
        }
        if (!valueOf(*fields.objectId, *record)) {
            return std::nullopt;
        }
        const auto objectId = static_cast<std::int32_t>(value.integer);
        if (!valueOf(*fields.parentId, *record)) {
            return std::nullopt;
        }
        const auto parentId = static_cast<std::int32_t>(value.integer);
        if (!valueOf(*fields.objectName, *record)) {
            return std::nullopt;
        }
        std::string name = decoder.ToUtf8(value.text);
        if (!isTable) {
            fieldObjects.push_back({objectId, parentId, std::move(name)});
            continue;
        }
        // Only a table's properties are decoded, so a damaged memo of a field does not cost the
        // whole container.
        if (!valueOf(*fields.property, *record)) {
            return std::nullopt;
        }
        tables.push_back({objectId, std::move(name), TablePathProperty(value.text), {}});
    }
    if (table.CutShortWhileRead()) {
        why = "it was cut short while it was read";
        return std::nullopt;
    }

    auto byObjectId = [](const auto& a, const auto& b) { return a.objectId < b.objectId; };
    // Stable, so that objects with the same OBJECTID keep the order of their records.
    std::stable_sort(tables.begin(), tables.end(), byObjectId);
    std::stable_sort(fieldObjects.begin(), fieldObjects.end(), byObjectId);
    std::map<std::int32_t, ContainerTable*> tableOfId;
    for (ContainerTable& listed : tables) {
        // Points into tables, which must not grow or be sorted again while the map is in use. Of
        // two tables with one OBJECTID, emplace keeps the first, and it gets the fields of both.
        tableOfId.emplace(listed.objectId, &listed);
    }
    for (FieldObject& field : fieldObjects) {
        // A field whose parent is not among the tables read is left out.
        if (const auto parent = tableOfId.find(field.parentId); parent != tableOfId.end()) {
            parent->second->fields.push_back(std::move(field.name));
        }
    }
    return DatabaseContainer(table.Path(), std::move(tables));
}

DatabaseContainer::DatabaseContainer(std::string path, std::vector<ContainerTable> tables)
    : m_path(std::move(path)), m_tables(std::move(tables)) {
    // Taken from m_path, because path has already been moved from.
    const std::string folder = FolderOf(m_path);
    for (const ContainerTable& listed : m_tables) {
        const std::optional<std::string> file =
            listed.file.empty() ? std::nullopt : FindInAnyCase(folder, listed.file);
        // An entry is added even where no file is found, since m_files[i] must belong to
        // m_tables[i].
        m_files.push_back(file ? IdentityOf(*file) : std::nullopt);
    }
}

std::optional<DatabaseContainer::FileIdentity> DatabaseContainer::IdentityOf(
    const std::string& path) {
    struct stat status;
    // stat follows symbolic links, so a link to a table counts as the table itself.
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

const ContainerTable* DatabaseContainer::TableOfFile(const std::string& tablePath) const {
    const std::optional<FileIdentity> wanted = IdentityOf(tablePath);
    // Without the test of wanted, a tablePath that is not there would equal the first table whose
    // own file is missing, as two empty optionals compare equal.
    for (std::size_t i = 0; wanted && i < m_tables.size(); ++i) {
        if (m_files[i] == wanted) {
            return &m_tables[i];
        }
    }
    return nullptr;
}

}  // namespace tabulon
