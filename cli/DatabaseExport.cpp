/*
 * Writes one or more tables into a SQLite file, a PostgreSQL script or a running PostgreSQL
 * server. CheckDatabaseExport must have accepted the operands before RunDatabaseExport slices
 * them. The latter turns the paths into named tables, bundles them with the options, reporter and
 * progress line in ExportTables, and passes that to one of three writers. The script and server
 * writers open each table through Open, send its rows, then call Finished for the closing message;
 * the SQLite writer leaves that loop to a library call and supplies callbacks. A script goes to a
 * staged file that takes the target's place only on Commit.
 */
#include "DatabaseExport.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "CommandFailure.h"
#include "TextsCodePage.h"
#include "TableOperands.h"
#include "export/OutputGuard.h"
#include "export/StagedFile.h"
#include "export/WriteBehind.h"
#include "pgsql/PgTable.h"
#include "pgsql/server/PgServer.h"
#include "sql/SqliteExport.h"

namespace tabulon {

namespace {

// How far the table being written has come, on one line of a terminal,
// wiped before the next message.
class ProgressLine {
public:
    // Asked once, of standard error, because that is where the line goes. When it is redirected to
    // a file or pipe, no progress and no control codes are written.
    ProgressLine() : m_shown(isatty(STDERR_FILENO) == 1) {}

    Progress For(const std::string& table) {
        if (!m_shown) {
            return {};
        }
        // The callback keeps a pointer to this object, so the ProgressLine must outlive it; the
        // table name is copied in.
        return [this, table](std::int64_t done, std::int64_t total) {
            // The carriage return goes back to the line's start and the escape code clears what is
            // left of it, so a shorter text leaves no tail of a longer one. There is no newline,
            // which is why Wipe has to run before a message.
            std::fprintf(stderr, "\r%s: %lld of %lld records\033[K", table.c_str(),
                         static_cast<long long>(done), static_cast<long long>(total));
            return true;
        };
    }
    void Wipe() {
        if (m_shown) {
            std::fputs("\r\033[K", stderr);
        }
    }

private:
    bool m_shown;
};

// The tables of a database export and how they are read.
struct ExportTables {
    std::vector<sql::NamedTable> named;
    // Both references are borrowed from RunDatabaseExport's caller and must stay valid as long as
    // this struct is in use.
    const CliOptions& options;
    Reporter& reporter;
    ProgressLine progress;

    // The table named, read as SQL reads it; none where it does not open.
    std::unique_ptr<sql::SqlTable> Open(const sql::NamedTable& table) {
        std::optional<Table> opened = OpenedTable(table.path, reporter);
        if (!opened) {
            return nullptr;
        }
        // Chosen before the table is moved from in the next statement; after that, opened no
        // longer holds a table to ask.
        const CodePageInfo& codePage = TextsCodePage(options, *opened, &reporter);
        return std::make_unique<sql::SqlTable>(table.name, std::move(*opened),
                                               options.withDeleted, codePage, table.fieldNames);
    }
    // Says what a table's export did, or that its file ended while read.
    bool Finished(const sql::SqlTable& table, const sql::ExportCounts& counts) {
        progress.Wipe();
        const std::string& path = table.Source().Path();
        // Asked after the rows have been read, since a file that shrinks midway shows itself only
        // then. The summary is held back in that case, so its counts never pass for a whole table.
        if (table.Source().CutShortWhileRead()) {
            reporter.ShowMessage(
                CommandFailure(path, TableFailureReason(TableError::CutShortWhileRead, path, 0)));
            return false;
        }
        reporter.ShowMessage(sql::SummaryLine(table.Name(), counts));
        return true;
    }
};

bool ExportToSqlite(ExportTables& tables, const std::string& out) {
    sql::SqliteFileExport how;
    how.withDeleted = tables.options.withDeleted;
    // The callbacks capture tables by reference, which is enough because how does not outlive this
    // function.
    how.codePageOf = [&tables](const Table& table) -> const CodePageInfo& {
        return TextsCodePage(tables.options, table, &tables.reporter);
    };
    how.progressOf = [&](const sql::NamedTable& table) { return tables.progress.For(table.name); };
    how.written = [&](const std::string& summary) {
        tables.progress.Wipe();
        tables.reporter.ShowMessage(summary);
    };
    const sql::SqliteFileOutcome outcome = sql::ExportToSqliteFile(tables.named, out, how);
    // An export that stops midway may leave a progress line that the written callback did not
    // wipe.
    tables.progress.Wipe();
    using End = sql::SqliteFileOutcome::End;
    switch (outcome.end) {
        case End::Written:
            return true;
        case End::TableNotOpened:
            tables.reporter.ShowMessage(CommandFailure(
                outcome.path,
                TableFailureReason(outcome.tableError, outcome.path, outcome.openErrno)));
            return false;
        default:
            tables.reporter.ShowMessage(CommandFailure(outcome.path, outcome.reason));
            return false;
    }
}

// A script for psql -f that stops at the first statement that fails, so a
// table's rows are never read as statements when its COPY was refused.
bool ExportToScript(ExportTables& tables, writers::StagedFile& staged) {
    writers::WriteBehind out(staged.Descriptor());
    // The encoding is set in the script itself, so the rows are read as UTF-8 whatever the
    // client's own default is.
    out.Write("SET client_encoding = 'UTF8';\n\\set ON_ERROR_STOP on\n");
    for (const sql::NamedTable& named : tables.named) {
        const std::unique_ptr<sql::SqlTable> table = tables.Open(named);
        if (!table) {
            return false;
        }
        const pgsql::TableStatements statements =
            pgsql::StatementsOf(*table, tables.options.pgSchema, tables.options.replaceTables);
        // Each table has its own transaction, so dropping the old table, creating the new one and
        // copying the rows take effect together or not at all. A script stopped at its third table
        // leaves the first two loaded.
        out.Write("\nBEGIN;\n");
        if (statements.drop) {
            out.Write(*statements.drop + ";\n");
        }
        out.Write(statements.create + ";\n" + statements.copy + ";\n");
        sql::ExportCounts counts;
        pgsql::CopyRows(*table, tables.progress.For(named.name), counts,
                        [&](const std::string& rows) { return out.Write(rows); });
        // The backslash and dot on a line of their own end the COPY data; without them psql would
        // read COMMIT as a row.
        out.Write("\\.\nCOMMIT;\n");
        // Looked at once per table, after all its writes. Returning false here, as for a table
        // that does not open, keeps the caller from reaching Commit, so an earlier script at the
        // target stays.
        if (out.Failed()) {
            tables.progress.Wipe();
            tables.reporter.ShowMessage(
                CommandFailure(staged.TargetPath(), "the script could not be written"));
            return false;
        }
        if (!tables.Finished(*table, counts)) {
            return false;
        }
    }
    return true;
}

// Each table in a transaction of its own; one that fails is said and the
// others go on.
bool ExportToServer(ExportTables& tables, const std::string& conninfo) {
    pgsql::PgServer server(conninfo);
    if (!server.Failure().empty()) {
        tables.reporter.ShowMessage(CommandFailure("export", server.Failure()));
        return false;
    }
    bool all = true;
    for (const sql::NamedTable& named : tables.named) {
        const std::unique_ptr<sql::SqlTable> table = tables.Open(named);
        if (!table) {
            all = false;
            continue;
        }
        const pgsql::TableStatements statements =
            pgsql::StatementsOf(*table, tables.options.pgSchema, tables.options.replaceTables);
        sql::ExportCounts counts;
        std::string error;
        if (!server.Load(*table, statements, tables.progress.For(named.name), counts, error)) {
            tables.progress.Wipe();
            tables.reporter.ShowMessage(
                CommandFailure(named.path, "not loaded into " + statements.qualifiedName + ": " + error));
            all = false;
            continue;
        }
        // Finished stands first because && would skip it once all is false. If table 1 failed and
        // table 2 loads, table 2 still gets its summary, and all stays false.
        all = tables.Finished(*table, counts) && all;
    }
    return all;
}

}  // namespace

bool IsDatabaseFormat(const std::string& format) {
    return format == "sqlite" || format == "pgsql";
}

std::optional<std::string> CheckDatabaseExport(const Invocation& invocation) {
    const CliOptions& options = invocation.options;
    const bool pgsql = invocation.operands[0] == "pgsql";
    if (!pgsql && (options.pgSchema || options.replaceTables || options.connect)) {
        return "--schema, --replace-tables and --connect are export pgsql's";
    }
    // The operands that are not paths are the format and, without --connect, the output file.
    // "sqlite a.dbf out.db" gives 3 - 2 + 0 = 1 path; "sqlite out.db" with one --table gives 2 - 2
    // + 1 = 1. With too few operands the unsigned subtraction wraps round, so the next condition
    // tests the operand count before it looks at paths.
    const std::size_t paths =
        invocation.operands.size() - (options.connect ? 1 : 2) + options.tables.size();
    if (invocation.operands.size() < (options.connect ? 1u : 2u) || paths == 0) {
        return pgsql ? "export pgsql takes TABLE|FOLDER... OUT.sql (or --connect CONNINFO)"
                     : "export sqlite takes TABLE|FOLDER... OUT.db";
    }
    return std::nullopt;
}

bool RunDatabaseExport(const Invocation& invocation, Reporter& reporter) {
    const CliOptions& options = invocation.options;
    const std::vector<std::string>& operands = invocation.operands;
    const bool toServer = options.connect.has_value();
    // Skips the format in front and the output file at the end. "pgsql a.dbf b.dbf out.sql" leaves
    // a.dbf and b.dbf; with --connect the last operand is a path too and is kept. Fewer operands
    // than CheckDatabaseExport accepts would make the range run backwards.
    const std::vector<std::string> paths(operands.begin() + 1, operands.end() - (toServer ? 0 : 1));
    std::optional<std::vector<sql::NamedTable>> named =
        NamedTables(options, paths, "export", reporter);
    if (!named) {
        return false;
    }
    ExportTables tables{std::move(*named), options, reporter, {}};
    if (toServer) {
        return ExportToServer(tables, *options.connect);
    }
    const std::string& out = operands.back();
    if (operands[0] == "sqlite") {
        return ExportToSqlite(tables, out);
    }
    // Every table is compared with the output before the staged file is created, so an export
    // cannot replace a file it is reading from.
    for (const sql::NamedTable& table : tables.named) {
        if (writers::NamesTableOrCompanion(table.path, out)) {
            reporter.ShowMessage(CommandFailure(out, writers::kOutputIsTableReason));
            return false;
        }
    }
    writers::StagedFile staged(out);
    if (!staged.IsOpen()) {
        reporter.ShowMessage(CommandFailure(out, "the file could not be created"));
        return false;
    }
    if (!ExportToScript(tables, staged)) {
        return false;
    }
    if (!staged.Commit()) {
        reporter.ShowMessage(CommandFailure(out, "the file could not be written"));
        return false;
    }
    return true;
}

}  // namespace tabulon
