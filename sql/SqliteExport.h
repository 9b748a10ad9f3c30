#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ExportCounts.h"
#include "SqlTable.h"
#include "TableNames.h"
#include "table/Progress.h"
#include "table/TableError.h"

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
    // Whether the last Write was stopped through its progress.
    bool Stopped() const { return m_stopped; }

private:
    bool Execute(const std::string& statement);
    bool Failed();

    sqlite3* m_db = nullptr;
    std::string m_failure;
    bool m_stopped = false;
};

// The CREATE TABLE statement of table's export: SQL's columns with their
// declared types (DATE and DATETIME for dates and date-times, which hold
// their ISO text), the record number as the primary key.
std::string ExportSchema(const SqlTable& table);

// How an export of tables into a SQLite file ended: written whole, stopped
// through its progress, or failed, with the file that failed (a table or the
// output) and why: a table that did not open (its error and the open's
// errno), else reason.
struct SqliteFileOutcome {
    enum class End { Written, Stopped, TableNotOpened, Failed };
    End end = End::Written;
    std::string path;
    TableError tableError = TableError::NotOpened;  // where a table did not open
    int openErrno = 0;
    std::string reason;
};

// What an export of tables into a SQLite file reads and tells.
struct SqliteFileExport {
    bool withDeleted = false;
    // The code page a table's texts are read in; none: each table's own.
    std::function<const CodePageInfo&(const Table&)> codePageOf;
    // The progress of each table's records, made when it starts.
    std::function<Progress(const NamedTable&)> progressOf;
    // Told each table's summary line once it is written.
    std::function<void(const std::string&)> written;
};

// Writes tables, in their order, into a new SQLite database staged beside
// path and put there only once whole, so a failure or a stop leaves a file
// there as it was. An output that is one of the tables or their companions
// is refused before anything is written.
SqliteFileOutcome ExportToSqliteFile(const std::vector<NamedTable>& tables,
                                     const std::string& path, const SqliteFileExport& how);

}  // namespace tabulon::sql
