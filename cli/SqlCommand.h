#pragma once

#include "CliCommand.h"

namespace tabulon {

// sql QUERY TABLE|FOLDER…: the query run over the tables, each named after
// its file, a folder giving every table in it, read in place; its rows on
// standard output as JSON lines or CSV; deleted records are left out unless
// --with-deleted keeps them. A statement SQLite refuses is told as
// "tabulon-cli: sql: MESSAGE", with the character it stopped at (from 1)
// where it says.
// With --schema, the CREATE TABLE statement of every table, as SQL sees it,
// in place of a query.
bool RunSql(const Invocation& invocation, Grid& grid, Reporter& reporter);

// A query and a path, or with --schema paths only.
std::optional<std::string> CheckSqlOperands(const Invocation& invocation);

}  // namespace tabulon
