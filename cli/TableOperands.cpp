/*
 * Turns path operands into tables, either named for SQL or opened one at a time. Problems go to
 * the reporter as they are found, and an empty optional tells the caller to stop.
 */
#include "TableOperands.h"

#include <cerrno>

#include "CommandFailure.h"

namespace tabulon {

std::optional<std::vector<sql::NamedTable>> NamedTables(const CliOptions& options,
                                                        const std::vector<std::string>& paths,
                                                        const std::string& command,
                                                        Reporter& reporter) {
    std::vector<sql::NamedTable> given;
    for (const auto& [name, path] : options.tables) {
        given.push_back({name, path});
    }
    sql::TableNaming naming = sql::NameTables(given, paths);
    for (const std::string& folder : naming.unreadable) {
        reporter.ShowMessage(CommandFailure(folder, "the folder could not be read"));
    }
    for (const NamingNotice& notice : naming.notices) {
        reporter.ShowMessage(CommandFailure(notice.path, notice.reason));
    }
    for (const std::string& collision : naming.collisions) {
        reporter.ShowMessage(CommandFailure(command, collision));
    }
    // Tested after all the messages, so the user sees every problem in one run. Notices alone do
    // not stop the command.
    if (!naming.unreadable.empty() || !naming.collisions.empty()) {
        return std::nullopt;
    }
    return std::move(naming.tables);
}

std::optional<Table> OpenedTable(const std::string& path, Reporter& reporter) {
    // Cleared so that an error left by an earlier call is not taken for the cause of this one.
    errno = 0;
    Result<Table> opened = Table::Open(path);
    if (!opened) {
        // Copied before the message is built, as that work may change errno.
        const int openErrno = errno;
        reporter.ShowMessage(CommandFailure(path, TableFailureReason(opened.Error(), path, openErrno)));
        return std::nullopt;
    }
    return std::move(*opened);
}

}  // namespace tabulon
