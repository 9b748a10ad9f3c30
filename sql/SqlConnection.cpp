/*
 * Runs SQL over tables that an in-memory SQLite database sees as virtual tables. AddTable stores a
 * table in m_tables and has SQLite create the virtual table for it, while the authorizer refuses
 * that action to other statements. Run prepares the statements of a query one after another and
 * passes their columns and rows to a sink. Errors from both go through LastError, which has to
 * read them before another call on the connection replaces them.
 */
#include "SqlConnection.h"

#include <sqlite3.h>

#include "ColumnNames.h"
#include "table/ScanPlan.h"

namespace tabulon::sql {

namespace {

// No statement reaches another file, and the tables, once made, stay: only
// the connection makes or drops them.
int RefuseOtherFiles(void* adding, int action, const char*, const char*, const char*,
                     const char*) {
    // SQLite asks this while it compiles a statement, so a refused one fails in prepare and does
    // not run at all.
    switch (action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
        case SQLITE_DROP_VTABLE:
            return SQLITE_DENY;
        case SQLITE_CREATE_VTABLE:
            return *static_cast<bool*>(adding) ? SQLITE_OK : SQLITE_DENY;
        default:
            return SQLITE_OK;
    }
}

// Frees a statement however its run ends.
struct Prepared {
    sqlite3_stmt* statement = nullptr;
    // Finalizing a null statement does nothing, which covers blank text and a failed prepare.
    ~Prepared() { sqlite3_finalize(statement); }
};

}  // namespace

SqlConnection::SqlConnection() {
    sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0);
    // A large sort (GROUP BY, ORDER BY) sorts its runs on other cores while
    // the statement goes on; with one processor, it sorts them itself.
    sqlite3_limit(m_db, SQLITE_LIMIT_WORKER_THREADS, int(ScanPlan::ForThisMachine().threads) - 1);
    RegisterTableModule(m_db, m_tables);
    // SQLite keeps the address of m_adding, so the connection must stay where it was made.
    sqlite3_set_authorizer(m_db, RefuseOtherFiles, &m_adding);
}

SqlConnection::~SqlConnection() {
    sqlite3_close_v2(m_db);
}

void SqlConnection::Interrupt() {
    sqlite3_interrupt(m_db);
}

std::optional<SqlError> SqlConnection::AddTable(const std::string& name, Table table,
                                                bool withDeleted, const CodePageInfo* codePage,
                                                const std::vector<std::string>& fieldNames) {
    // The code page is found before table is moved from in the next statement.
    const CodePageInfo& readIn = codePage ? *codePage : *table.DetectCodePage().info;
    m_tables.tables.push_back(
        std::make_unique<SqlTable>(name, std::move(table), withDeleted, readIn, fieldNames));
    // The module's argument is the table's place in m_tables.tables, 0 for the first, so the table
    // must be in the list before this runs.
    const std::string create = "CREATE VIRTUAL TABLE " + QuotedName(name) + " USING tabulon(" +
                               std::to_string(m_tables.tables.size() - 1) + ")";
    m_adding = true;
    const int made = sqlite3_exec(m_db, create.c_str(), nullptr, nullptr, nullptr);
    m_adding = false;
    if (made != SQLITE_OK) {
        // The error is taken first, then the refused table is removed so that places in the list
        // keep matching the tables SQLite knows.
        SqlError error = LastError(-1);
        m_tables.tables.pop_back();
        return error;
    }
    return std::nullopt;
}

std::vector<std::string> SqlConnection::Schemas() const {
    std::vector<std::string> schemas;
    for (const auto& table : m_tables.tables) {
        schemas.push_back(table->Schema(table->Name()));
    }
    return schemas;
}

std::optional<SqlError> SqlConnection::Run(const std::string& query, ResultSink& sink) {
    const char* next = query.c_str();
    while (*next) {
        Prepared prepared;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(m_db, next, -1, &prepared.statement, &rest) != SQLITE_OK) {
            return LastError(next - query.c_str());
        }
        // SQLite compiles one statement at a time, and rest points just past it.
        next = rest;
        if (!prepared.statement) {
            continue;  // blanks or a comment
        }
        sink.Columns(prepared.statement);
        int stepped;
        while ((stepped = sqlite3_step(prepared.statement)) == SQLITE_ROW) {
            if (!sink.Row(prepared.statement)) {
                // A stop by the sink returns no error, just as a full run does, so the caller must
                // ask the sink whether it failed.
                return std::nullopt;
            }
        }
        if (stepped != SQLITE_DONE) {
            return LastError(-1);
        }
    }
    return std::nullopt;
}

SqlError SqlConnection::LastError(std::ptrdiff_t statementAt) const {
    SqlError error{sqlite3_errmsg(m_db), std::nullopt};
    const int offset = sqlite3_error_offset(m_db);
    if (statementAt >= 0 && offset >= 0) {
        // SQLite counts from the start of the statement's text. In "SELECT 1; SELEC 2" the second
        // begins at 9 with a blank, so an error at its offset 1 becomes 10.
        error.offset = int(statementAt + offset);
    }
    return error;
}

}  // namespace tabulon::sql
