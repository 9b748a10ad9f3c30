#pragma once

#include "CliCommand.h"

namespace tabulon {

// Whether FORMAT is a database's: sqlite or pgsql.
bool IsDatabaseFormat(const std::string& format);

// export sqlite PATH... OUT.db, export pgsql PATH... OUT.sql and export pgsql
// PATH... --connect CONNINFO: every table of the paths into one database, a
// summary line for each on standard error. A file is replaced only once
// whole; into a server each table is loaded or left out whole, the others
// loaded, and the command fails if any was left out.
bool RunDatabaseExport(const Invocation& invocation, Reporter& reporter);

// What is wrong with the operands and options of a database export, if anything.
std::optional<std::string> CheckDatabaseExport(const Invocation& invocation);

}  // namespace tabulon
