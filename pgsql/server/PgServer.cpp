/*
 * Connects to a PostgreSQL server through a libpq loaded at run time and loads tables in one
 * transaction each. Pq loads the library once and hands out its functions; the constructor
 * connects, and Load runs the statements, streams the rows from CopyRows and commits or rolls
 * back. Load may be called only when Failure is empty, since without the library the function
 * pointers cannot be used. Errors are passed on as text, and the first cause found is the one
 * kept.
 */
#include "PgServer.h"

#include <dlfcn.h>
#include <libpq-fe.h>

#include "table/TableError.h"

namespace tabulon::pgsql {

namespace {

// libpq, loaded the first time a server is connected to: linked to the
// program, it and the libraries it takes (TLS, Kerberos, LDAP) would be
// loaded at every start of every command, a few milliseconds each time.
struct Libpq {
    // decltype takes each signature from libpq's header without using the function, so nothing
    // here needs libpq when linking.
    decltype(&PQconnectdb) connectdb;
    decltype(&PQstatus) status;
    decltype(&PQsetClientEncoding) setClientEncoding;
    decltype(&PQfinish) finish;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQexec) exec;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQclear) clear;
    decltype(&PQputCopyData) putCopyData;
    decltype(&PQputCopyEnd) putCopyEnd;
    decltype(&PQgetResult) getResult;
    std::string failure;  // why it could not be loaded
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const Libpq& Pq() {
    // A static local is set up once, even with several threads calling. A failed load is kept too
    // and not tried again. The library is never closed, so the pointers stay valid.
    static const Libpq pq = [] {
        Libpq loaded{};
        void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        // The chain stops at the first function not found, so dlerror below speaks of that one.
        if (!library ||
            !(Find(library, "PQconnectdb", loaded.connectdb) &&
              Find(library, "PQstatus", loaded.status) &&
              Find(library, "PQsetClientEncoding", loaded.setClientEncoding) &&
              Find(library, "PQfinish", loaded.finish) &&
              Find(library, "PQerrorMessage", loaded.errorMessage) &&
              Find(library, "PQexec", loaded.exec) &&
              Find(library, "PQresultStatus", loaded.resultStatus) &&
              Find(library, "PQclear", loaded.clear) &&
              Find(library, "PQputCopyData", loaded.putCopyData) &&
              Find(library, "PQputCopyEnd", loaded.putCopyEnd) &&
              Find(library, "PQgetResult", loaded.getResult))) {
            loaded.failure = std::string("PostgreSQL's client library could not be loaded (") +
                             dlerror() + ")";
        }
        return loaded;
    }();
    return pq;
}

// A result, cleared when it goes.
struct Result {
    // Owns the result, so a Result must not be copied: both copies would clear it. PQclear accepts
    // null.
    PGresult* result;
    ~Result() { Pq().clear(result); }
};

}  // namespace

PgServer::PgServer(const std::string& conninfo) {
    if (!Pq().failure.empty()) {
        m_failure = Pq().failure;
        return;
    }
    m_connection = Pq().connectdb(conninfo.c_str());
    // A failed connection is usually still an object, which holds the message and has to be
    // finished by the destructor. The encoding must be UTF8 because AppendCopyValue writes texts
    // in it; PQsetClientEncoding returns 0 on success.
    if (Pq().status(m_connection) != CONNECTION_OK ||
        Pq().setClientEncoding(m_connection, "UTF8") != 0) {
        m_failure = Message();
    }
}

PgServer::~PgServer() {
    // Null when libpq could not be loaded, and then there is no finish to call either.
    if (m_connection) {
        Pq().finish(m_connection);
    }
}

std::string PgServer::Message() const {
    // libpq gives no connection object at all only when memory runs out. Its messages end in a
    // newline, which is trimmed below.
    std::string message = m_connection ? Pq().errorMessage(m_connection) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

bool PgServer::Execute(const std::string& statement, std::string& error) {
    const Result done{Pq().exec(m_connection, statement.c_str())};
    const ExecStatusType status = Pq().resultStatus(done.result);
    // COPY FROM STDIN answers with PGRES_COPY_IN, which means the server now waits for rows. A
    // null result has the status of a fatal error and so fails.
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN) {
        return true;
    }
    error = Message();
    return false;
}

bool PgServer::Load(const sql::SqlTable& table, const TableStatements& statements,
                    const Progress& progress, sql::ExportCounts& counts, std::string& error) {
    // Dropping and creating happen inside the transaction, so a rollback brings back the table
    // that was to be replaced.
    bool loaded = Execute("BEGIN", error) &&
                  (!statements.drop || Execute(*statements.drop, error)) &&
                  Execute(statements.create, error) && Execute(statements.copy, error);
    if (loaded) {
        bool sent = true;
        const bool whole = CopyRows(table, progress, counts, [&](const std::string& rows) {
            // A chunk whose records were all left out has no rows and is not sent, but it does not
            // stop the scan.
            sent = rows.empty() || Pq().putCopyData(m_connection, rows.data(), int(rows.size())) == 1;
            return sent;
        });
        // A failed send also makes CopyRows return false, so it is tested first; otherwise it
        // would be reported as "stopped".
        if (!sent) {
            error = Message();
        } else if (!whole) {
            error = "stopped";
        } else if (table.Source().CutShortWhileRead()) {
            // Rows it no longer holds are not to be committed as the table.
            error = TableErrorMessage(TableError::CutShortWhileRead, table.Source().Path());
            while (!error.empty() && error.back() == '\n') {
                error.pop_back();
            }
        }
        // The COPY ends either way; one ended with an error is the server's
        // failure, and its rows are rolled back.
        const bool ended =
            Pq().putCopyEnd(m_connection, error.empty() ? nullptr : error.c_str()) == 1;
        const Result copied{Pq().getResult(m_connection)};
        const bool accepted = Pq().resultStatus(copied.result) == PGRES_COMMAND_OK;
        // libpq takes no further command until PQgetResult has returned null, so the rest is read
        // before COMMIT or ROLLBACK.
        while (PGresult* more = Pq().getResult(m_connection)) {
            Pq().clear(more);
        }
        if (error.empty() && (!ended || !accepted)) {
            error = Message();
        }
        loaded = error.empty() && Execute("COMMIT", error);
    }
    if (!loaded) {
        // The rollback's own message is dropped so that error keeps the reason for the failure.
        std::string ignored;
        Execute("ROLLBACK", ignored);
    }
    return loaded;
}

}  // namespace tabulon::pgsql
