#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "sql/TableNames.h"
#include "table/Table.h"

namespace tabulon {

// The tables of paths (each a table, or a folder of them), those named with
// --table first, named as SQL names them; none where a folder could not be
// read or two names collide, each said through reporter, the collisions as
// command's.
std::optional<std::vector<sql::NamedTable>> NamedTables(const CliOptions& options,
                                                        const std::vector<std::string>& paths,
                                                        const std::string& command,
                                                        Reporter& reporter);

// The table at path, read whole; none where it does not open, which reporter
// is told.
std::optional<Table> OpenedTable(const std::string& path, Reporter& reporter);

}  // namespace tabulon
