/*
 * Builds the one-line failure messages of the newer commands and opens tables for them.
 * OpenCommandTable reports its own failures through the other two functions, so a caller that gets
 * nothing back only has to stop.
 */
#include "CommandFailure.h"

#include <cerrno>
#include <cstring>

namespace tabulon {

std::string CommandFailure(const std::string& path, const std::string& reason) {
    return "tabulon-cli: " + path + ": " + reason;
}

std::string TableFailureReason(TableError error, const std::string& path, int openErrno) {
    if (error == TableError::NoPath) {
        return std::strerror(ENOENT);
    }
    // An openErrno of 0 means no system reason is known, and the engine's message is used instead.
    if (error == TableError::NotOpened && openErrno != 0) {
        return std::strerror(openErrno);
    }
    // The engine's messages are made for a message box: one line here.
    std::string message = TableErrorMessage(error, path);
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    return message;
}

std::optional<Table> OpenCommandTable(const std::string& path, Reporter& reporter) {
    // Cleared first so that a nonzero value afterwards comes from this open and not from an
    // earlier call.
    errno = 0;
    Result<Table> opened = Table::Open(path);
    if (!opened) {
        // Copied at once, since building the message can change errno.
        const int openErrno = errno;
        reporter.ShowMessage(
            CommandFailure(path, TableFailureReason(opened.Error(), path, openErrno)));
        return std::nullopt;
    }
    if (opened->Structure().hasMemoFields && !opened->Memo()) {
        reporter.ShowMessage("The memo file of " + path +
                             " is missing: its memo values are shown as unreadable.");
    }
    return std::move(*opened);
}

}  // namespace tabulon
