/*
 * Runs one SQL query over the tables named, or prints their schemas. The tables are opened and
 * handed to a connection first, and a failure there ends the command before any output. Rows then
 * flow from the connection through the row writer to standard output as the query runs. Two
 * globals link the SIGINT handler to the running query: a pointer through which it interrupts, and
 * a flag that the command reads once its rows are flushed.
 */
#include "SqlCommand.h"

#include <signal.h>

#include <atomic>
#include <csignal>

#include "CommandFailure.h"
#include "StandardOutput.h"
#include "TableOperands.h"
#include "TextsCodePage.h"
#include "sql/ResultRows.h"
#include "sql/SqlConnection.h"
#include "table/Table.h"

namespace tabulon {

namespace {

// The query running, for Ctrl+C to stop; the handler only reads it.
std::atomic<sql::SqlConnection*> g_running{nullptr};
// Set in the handler and read after the query, so an interrupted query can be told from one that
// failed by itself.
volatile std::sig_atomic_t g_interrupted = 0;

// Does only what a signal handler may: set a flag, load an atomic and pass the interrupt on. With
// no query running the pointer is null and just the flag is set.
void InterruptQuery(int) {
    g_interrupted = 1;
    if (sql::SqlConnection* running = g_running.load()) {
        running->Interrupt();
    }
}

// Ctrl+C stops the query, and the command then ends as by the signal (exit
// 130 in the shell); only where SIGINT has its default action, so an
// ignored one stays ignored. A second Ctrl+C ends it at once.
void InterruptOnCtrlC(sql::SqlConnection& connection) {
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO)) {
        return;
    }
    // Set before the handler is installed, so that the first signal it catches already finds the
    // connection.
    g_running = &connection;
    struct sigaction interrupt {};
    interrupt.sa_handler = InterruptQuery;
    // The default action comes back as the handler is entered, which is what lets a second Ctrl+C
    // end the process.
    interrupt.sa_flags = SA_RESETHAND;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
}

// The character of query (UTF-8) that byte offset begins, counting from 1:
// one more than the characters before it, each begun by a byte that does
// not continue another.
std::size_t CharacterAt(const std::string& query, std::size_t offset) {
    // In "é x" the x is at byte offset 3: of the three bytes before it, the second continues the
    // é, so two are counted and the x is character 3.
    std::size_t characters = 1;
    for (std::size_t i = 0; i < offset && i < query.size(); ++i) {
        characters += (static_cast<unsigned char>(query[i]) & 0xC0) != 0x80;
    }
    return characters;
}

// Stops at the first table that cannot be added, with the reason already shown. Each table is
// moved into the connection, which reads it from then on.
bool AddTables(sql::SqlConnection& connection, const CliOptions& options,
               const std::vector<std::string>& paths, Reporter& reporter) {
    const auto tables = NamedTables(options, paths, "sql", reporter);
    if (!tables) {
        return false;
    }
    for (const sql::NamedTable& named : *tables) {
        // A table of a folder named among the operands too.
        if (const std::optional<std::string> refused = OutputOntoTable(named.path)) {
            reporter.ShowMessage(*refused);
            return false;
        }
        std::optional<Table> opened = OpenedTable(named.path, reporter);
        if (!opened) {
            return false;
        }
        const CodePageInfo& codePage = TextsCodePage(options, *opened, &reporter);
        if (const auto error = connection.AddTable(named.name, std::move(*opened),
                                                   options.withDeleted, &codePage,
                                                   named.fieldNames)) {
            reporter.ShowMessage(CommandFailure("sql", named.path + ": " + error->message));
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> CheckSqlOperands(const Invocation& invocation) {
    if (invocation.options.schema && invocation.options.format) {
        return "--format chooses the form of a query's rows, which --schema does not print";
    }
    // The first operand is the query unless --schema is given, so QUERY with one path counts 1,
    // and QUERY alone with one table option also counts 1. Without operands the subtraction wraps
    // around, which the empty test below catches first.
    const std::size_t tables = invocation.operands.size() - (invocation.options.schema ? 0 : 1) +
                               invocation.options.tables.size();
    if (invocation.operands.empty() || tables == 0) {
        return "sql takes QUERY PATH... (or --schema PATH...)";
    }
    return std::nullopt;
}

bool RunSql(const Invocation& invocation, Grid&, Reporter& reporter) {
    const bool schema = invocation.options.schema;
    const auto paths = invocation.operands.begin() + (schema ? 0 : 1);
    sql::SqlConnection connection;
    if (!AddTables(connection, invocation.options, {paths, invocation.operands.end()}, reporter)) {
        return false;
    }
    StandardOutput output;
    if (schema) {
        for (const std::string& statement : connection.Schemas()) {
            output.Write(statement + ";\n");
        }
        if (!output.Flush()) {
            reporter.ShowMessage(output.FailureMessage());
            return false;
        }
        return true;
    }
    const std::string& query = invocation.operands.front();
    const auto* format = writers::NamedRowFormat(invocation.options.format.value_or("table"));
    sql::ResultRows rows(format->format, [&](std::string& out) { return output.WritePiece(out); });
    // Installed only now, so Ctrl+C while the tables are being opened simply ends the process.
    InterruptOnCtrlC(connection);
    const auto error = connection.Run(query, rows);
    // From here a late Ctrl+C still sets the flag but no longer reaches the connection.
    g_running = nullptr;
    // Done even after an error or an interrupt, so the rows already made come out before any
    // message.
    const bool written = rows.Finish() && output.Flush();
    if (g_interrupted) {
        reporter.ShowMessage(CommandFailure("sql", "interrupted"));
        // Raising the signal again under its default action ends the process here, so the caller
        // sees a death by SIGINT, not an ordinary failure.
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
    // A warning only: the rows are out with NULL in those places, and the result stays true if
    // nothing else went wrong.
    if (connection.Unreadable() > 0) {
        reporter.ShowMessage(CommandFailure(
            "sql", std::to_string(connection.Unreadable()) +
                       " values could not be read and are given as NULL"));
    }
    // A failed write is told in place of the query's own error when there are both.
    if (!written) {
        reporter.ShowMessage(output.FailureMessage());
        return false;
    }
    if (error) {
        std::string message = error->message;
        if (error->offset) {
            message += " (at character " + std::to_string(CharacterAt(query, *error->offset)) + ")";
        }
        reporter.ShowMessage(CommandFailure("sql", message));
        return false;
    }
    return true;
}

}  // namespace tabulon
