#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SqlTable.h"

struct sqlite3;

namespace tabulon::sql {

// What the virtual tables of a connection read: its tables, by the number a
// CREATE VIRTUAL TABLE … USING tabulon(N) names, the unreadable values they
// met and the records their scans went through, deleted ones among them.
struct ModuleTables {
    std::vector<std::unique_ptr<SqlTable>> tables;
    std::int64_t unreadable = 0;
    std::int64_t scanned = 0;
};

// Registers the module "tabulon" over tables, which outlive the connection's
// statements. Its tables are read in place: a condition on the record number
// reads only the records it can hold; a scan of many records is read ahead
// on other cores, which decode the fields the statement reads (SQLite says
// which), and SQLite's thread only picks their values; a scan of a few
// decodes a value when SQLite asks for it.
int RegisterTableModule(sqlite3* db, ModuleTables& tables);

}  // namespace tabulon::sql
