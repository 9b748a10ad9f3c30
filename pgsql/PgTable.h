#pragma once

#include <functional>
#include <optional>
#include <string>

#include "sql/ExportCounts.h"
#include "sql/SqlTable.h"
#include "table/Progress.h"

namespace tabulon::pgsql {

// The statements that load a table into PostgreSQL, in schema where one is
// named: the table dropped first where it is to be replaced, made, and its
// rows copied in.
struct TableStatements {
    std::string qualifiedName;
    std::optional<std::string> drop;
    std::string create;
    std::string copy;  // COPY … FROM STDIN, without its semicolon
};

TableStatements StatementsOf(const sql::SqlTable& table, const std::optional<std::string>& schema,
                             bool replace);

// Hands on table's rows (its deleted ones too where it keeps them) in COPY's
// text format, a line each, a chunk of rows at a time in file order; they are
// made on several threads. write returning false, or progress (told of the
// records read), stops it. False when stopped.
bool CopyRows(const sql::SqlTable& table, const Progress& progress, sql::ExportCounts& counts,
              const std::function<bool(const std::string& rows)>& write);

}  // namespace tabulon::pgsql
