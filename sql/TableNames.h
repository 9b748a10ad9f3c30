#pragma once

#include <string>
#include <vector>

#include "table/ContainerNames.h"

namespace tabulon::sql {

struct NamedTable {
    std::string name;
    std::string path;
    // The names its columns take in place of its fields' own, one for each
    // shown field; empty where the fields' own stand.
    std::vector<std::string> fieldNames = {};
};

// The SQL tables: those named as given first, then those of the paths, a
// table named after its file name without the extension, a folder giving
// every table in it (a .dbf in any letter case) in the order of their names,
// leaving out a file named already. A table of a Visual FoxPro database
// container takes the long name the container gives it (unless named as
// given) and its fields the container's long names. Names SQL cannot tell
// apart (it ignores letter case) are collisions, one message each.
struct TableNaming {
    std::vector<NamedTable> tables;
    std::vector<std::string> collisions;
    // Folders that could not be read.
    std::vector<std::string> unreadable;
    // Where a container's names were looked for and the files' stand.
    std::vector<NamingNotice> notices;
};

TableNaming NameTables(const std::vector<NamedTable>& named, const std::vector<std::string>& paths);

}  // namespace tabulon::sql
