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

}  // namespace tabulon
