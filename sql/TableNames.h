#pragma once

#include <string>
#include <vector>

namespace tabulon::sql {

struct NamedTable {
    std::string name;
    std::string path;
};

// The SQL tables: those named as given first, then those of the paths, a
// table named after its file name without the extension, a folder giving
// every table in it (a .dbf in any letter case) in the order of their names,
// leaving out a file named already. Names SQL cannot tell apart (it ignores
// letter case) are collisions, one message each.
struct TableNaming {
    std::vector<NamedTable> tables;
    std::vector<std::string> collisions;
    // Folders that could not be read.
    std::vector<std::string> unreadable;
};

TableNaming NameTables(const std::vector<NamedTable>& named, const std::vector<std::string>& paths);

}  // namespace tabulon::sql
