#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SqlTable.h"

struct sqlite3;

namespace tabulon::sql {

// What the virtual tables of a connection read: its tables, by the number a
// CREATE VIRTUAL TABLE … USING tabulon(N) names, and the unreadable values
// they met.
struct ModuleTables {
    std::vector<std::unique_ptr<SqlTable>> tables;
    std::int64_t unreadable = 0;
};

// Registers the module "tabulon" over tables, which outlive the connection's
// statements. Its tables are read in place: a full scan reads the records in
// file order (the read-ahead on other cores is still to come), a condition on
// the record number reads only the records it can hold, and a value is
// decoded only when SQLite asks for it.
int RegisterTableModule(sqlite3* db, ModuleTables& tables);

}  // namespace tabulon::sql
