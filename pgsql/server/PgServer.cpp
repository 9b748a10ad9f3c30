#include "PgServer.h"

#include <libpq-fe.h>

namespace tabulon::pgsql {

namespace {

// A result, cleared when it goes.
struct Result {
    PGresult* result;
    ~Result() { PQclear(result); }
};

}  // namespace

PgServer::PgServer(const std::string& conninfo) : m_connection(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(m_connection) != CONNECTION_OK) {
        m_failure = Message();
    } else if (PQsetClientEncoding(m_connection, "UTF8") != 0) {
        m_failure = Message();
    }
}

PgServer::~PgServer() {
    PQfinish(m_connection);
}

std::string PgServer::Message() const {
    std::string message = m_connection ? PQerrorMessage(m_connection) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

bool PgServer::Execute(const std::string& statement, std::string& error) {
    const Result done{PQexec(m_connection, statement.c_str())};
    const ExecStatusType status = PQresultStatus(done.result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN) {
        return true;
    }
    error = Message();
    return false;
}

bool PgServer::Load(const sql::SqlTable& table, const TableStatements& statements,
                    const Progress& progress, sql::ExportCounts& counts, std::string& error) {
    bool loaded = Execute("BEGIN", error) &&
                  (!statements.drop || Execute(*statements.drop, error)) &&
                  Execute(statements.create, error) && Execute(statements.copy, error);
    if (loaded) {
        bool sent = true;
        const bool whole = CopyRows(table, progress, counts, [&](const std::string& rows) {
            sent = rows.empty() || PQputCopyData(m_connection, rows.data(), int(rows.size())) == 1;
            return sent;
        });
        if (!sent) {
            error = Message();
        } else if (!whole) {
            error = "stopped";
        }
        // The COPY ends either way; one ended with an error is the server's
        // failure, and its rows are rolled back.
        const bool ended =
            PQputCopyEnd(m_connection, sent && whole ? nullptr : error.c_str()) == 1;
        const Result copied{PQgetResult(m_connection)};
        const bool accepted = PQresultStatus(copied.result) == PGRES_COMMAND_OK;
        while (PGresult* more = PQgetResult(m_connection)) {
            PQclear(more);
        }
        if (sent && whole && (!ended || !accepted)) {
            error = Message();
        }
        loaded = sent && whole && ended && accepted && Execute("COMMIT", error);
    }
    if (!loaded) {
        std::string ignored;
        Execute("ROLLBACK", ignored);
    }
    return loaded;
}

}  // namespace tabulon::pgsql
