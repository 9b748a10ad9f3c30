#pragma once

#include <string>

#include "table/TableError.h"

namespace tabulon {

// "tabulon-cli: PATH: REASON": how the commands beyond the classic ones name
// the file that failed and why, on standard error.
std::string CommandFailure(const std::string& path, const std::string& reason);

// Why a table did not open: for a file that could not be opened, the system's
// words for openErrno (as the failed open left it); else the engine's message.
std::string TableFailureReason(TableError error, const std::string& path, int openErrno);

}  // namespace tabulon
