#pragma once

#include <string>

#include "pgsql/PgTable.h"

struct pg_conn;

namespace tabulon::pgsql {

// A connection to a PostgreSQL server that tables are loaded into, texts in
// UTF-8.
class PgServer {
public:
    // conninfo as libpq takes it: "dbname=sales host=/run/postgresql", a URI.
    explicit PgServer(const std::string& conninfo);
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Empty once connected; else what the server or libpq said.
    const std::string& Failure() const { return m_failure; }

    // Loads table through COPY in a transaction of its own, rolled back when
    // any step fails; false then, with the server's message in error.
    bool Load(const sql::SqlTable& table, const TableStatements& statements,
              const Progress& progress, sql::ExportCounts& counts, std::string& error);

private:
    bool Execute(const std::string& statement, std::string& error);
    std::string Message() const;

    pg_conn* m_connection = nullptr;
    std::string m_failure;
};

}  // namespace tabulon::pgsql
