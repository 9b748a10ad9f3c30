#pragma once

#include <string>
#include <vector>

#include "SqlConnection.h"
#include "TableNames.h"

namespace tabulon::sql {

// A folder's tables as SQL tables, named as the command names them: those
// added, and what kept the others out, a message each.
struct FolderTables {
    std::vector<NamedTable> tables;
    std::vector<std::string> problems;
};

// Adds every table of folder to connection; deleted records are left out.
FolderTables AddFolderTables(SqlConnection& connection, const std::string& folder);

}  // namespace tabulon::sql
