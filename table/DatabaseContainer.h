#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tabulon {

class Table;

// What a database container says of one of its tables.
struct ContainerTable {
    std::int32_t objectId = 0;
    std::string name;  // its long name, in UTF-8
    // Its file as the container keeps it, from the container's folder, the
    // parts separated by '/'; empty where the container keeps none.
    std::string file;
    // The long names of its fields, in UTF-8, in the order of their
    // OBJECTIDs, which is the order of the fields in the table.
    std::vector<std::string> fields;
};

// A Visual FoxPro database container: a Visual FoxPro table (a .dbc, its
// memos in the .dct beside it) holding a record for every object of the
// database (the database's own, its tables, their fields, indexes and
// relations), each with the OBJECTID of the object it belongs to as its
// PARENTID. Removed objects are deleted records.
class DatabaseContainer {
public:
    // The container that table (a Visual FoxPro table) holds; none, with why
    // set, where it cannot be read as one.
    static std::optional<DatabaseContainer> Read(const Table& table, std::string& why);

    const std::string& Path() const { return m_path; }
    // In the order of their OBJECTIDs.
    const std::vector<ContainerTable>& Tables() const { return m_tables; }
    // The table whose file is the one at tablePath, its name found in any
    // letter case when the container was read; none where the container
    // lists no such table.
    const ContainerTable* TableOfFile(const std::string& tablePath) const;

private:
    // Where a table's file is, so that a file is known by it whatever its
    // path's spelling; none for a table whose file is not there.
    struct FileIdentity {
        std::uint64_t device;
        std::uint64_t inode;
        bool operator==(const FileIdentity& other) const {
            return device == other.device && inode == other.inode;
        }
    };
    static std::optional<FileIdentity> IdentityOf(const std::string& path);

    DatabaseContainer(std::string path, std::vector<ContainerTable> tables);

    std::string m_path;
    std::vector<ContainerTable> m_tables;
    // Of each table's file, in the order of m_tables.
    std::vector<std::optional<FileIdentity>> m_files;
};

}  // namespace tabulon
