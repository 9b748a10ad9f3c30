#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TableModule.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tabulon::sql {

// What SQLite said of a statement it would not prepare or run, and where in
// the query it stopped (from 0), where it says.
struct SqlError {
    std::string message;
    std::optional<int> offset;
};

// Where the results of a query go: each statement's columns once it is
// prepared, then its rows; a row returning false stops the query.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    virtual void Columns(sqlite3_stmt* statement) = 0;
    virtual bool Row(sqlite3_stmt* statement) = 0;
};

// A connection that can only read: an in-memory database holding the tables
// as virtual tables, in SQLite's defensive configuration, extensions not
// loadable, ATTACH and DETACH refused (and with them VACUUM INTO, which
// attaches its target), so no statement reaches any file but the tables,
// which are read only; no statement makes or drops a virtual table.
class SqlConnection {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // table as the SQL table name, its texts read in codePage (none: the
    // one the table names), its columns named fieldNames where that holds a
    // name for each shown field, else after the fields; what went wrong
    // where SQLite refused it.
    std::optional<SqlError> AddTable(const std::string& name, Table table, bool withDeleted,
                                     const CodePageInfo* codePage = nullptr,
                                     const std::vector<std::string>& fieldNames = {});
    // The CREATE TABLE statements of the tables added, in their order.
    std::vector<std::string> Schemas() const;

    // Runs every statement of query in turn.
    std::optional<SqlError> Run(const std::string& query, ResultSink& sink);

    // Stops the statement running, which then fails as "interrupted"; from
    // any thread, or a signal handler.
    void Interrupt();

    // The values the statements run met that could not be read, given as NULL.
    std::int64_t Unreadable() const { return m_tables.unreadable; }
    // The records the scans of the statements run have gone through, deleted
    // ones among them: a condition on the record number goes through only
    // those it can hold.
    std::int64_t RecordsScanned() const { return m_tables.scanned; }

private:
    // The error of the last call; its offset counted from the query's start
    // where the statement began at statementAt (-1: a run's, with no place).
    SqlError LastError(std::ptrdiff_t statementAt) const;

    sqlite3* m_db = nullptr;
    // While AddTable makes a virtual table, which no statement may.
    bool m_adding = false;
    ModuleTables m_tables;
};

}  // namespace tabulon::sql
