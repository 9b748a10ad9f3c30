#pragma once

#include <string>

#include "ExportCounts.h"
#include "SqlTable.h"
#include "table/Progress.h"

struct sqlite3;

namespace tabulon::sql {

// A new SQLite database that tables are written into, each as one SQL table
// named and typed by SQL's rule, with the record number as its INTEGER
// PRIMARY KEY. It keeps no journal and does not sync: the file is an
// export's staged output, synced and put in place only once whole, and
// thrown away on any failure.
class SqliteExport {
public:
    // path: an empty file, or none.
    explicit SqliteExport(const std::string& path);
    ~SqliteExport();
    SqliteExport(const SqliteExport&) = delete;
    SqliteExport& operator=(const SqliteExport&) = delete;

    // Writes table's records (its deleted ones too where it keeps them) in
    // one transaction, decoded on several threads and inserted in file order
    // on this one; progress is told of the records read and may stop it.
    // False on failure, which Failure then says.
    bool Write(const SqlTable& table, const Progress& progress, ExportCounts& counts);
    // Closes the database; false when it could not be written whole.
    bool Close();

    const std::string& Failure() const { return m_failure; }

private:
    bool Execute(const std::string& statement);
    bool Failed();

    sqlite3* m_db = nullptr;
    std::string m_failure;
};

// The CREATE TABLE statement of table's export: SQL's columns with their
// declared types (DATE and DATETIME for dates and date-times, which hold
// their ISO text), the record number as the primary key.
std::string ExportSchema(const SqlTable& table);

}  // namespace tabulon::sql
