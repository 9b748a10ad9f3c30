#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MemoFileBuilder.h"

namespace tabulon::test {

// Builds a Visual FoxPro database container byte by byte: the .dbc, a Visual
// FoxPro table of the container's fields with one record per object, and
// its .dct, the FoxPro memo file of the objects' properties.
class ContainerBuilder {
public:
    // The database's own object, OBJECTID 1, comes first.
    ContainerBuilder();

    // An object given whole: type "Table", "Field", "Index"…, its name and,
    // for a table, the path of its file ("" for none).
    ContainerBuilder& object(std::int32_t objectId, std::int32_t parentId, const std::string& type,
                             const std::string& name, const std::string& file = "",
                             bool deleted = false);
    // A table named name, its file file, and its fields with their long
    // names, each the next OBJECTID, the table's first.
    ContainerBuilder& table(const std::string& name, const std::string& file,
                            const std::vector<std::string>& fields);

    std::string dbc() const;
    std::string dct() const;

private:
    struct Object {
        std::int32_t objectId;
        std::int32_t parentId;
        std::string type;
        std::string name;
        std::uint32_t properties;  // the block of its properties' memo, 0 for none
        bool deleted;
    };

    std::vector<Object> m_objects;
    std::int32_t m_lastId = 0;
    MemoFileBuilder m_memo;
};

}  // namespace tabulon::test
