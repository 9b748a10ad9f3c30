#pragma once

#include <optional>
#include <string>

#include "table/Reporter.h"
#include "table/Table.h"
#include "table/TableError.h"

namespace tabulon {

// "tabulon-cli: PATH: REASON": how the commands beyond the classic ones name
// the file that failed and why, on standard error.
std::string CommandFailure(const std::string& path, const std::string& reason);

// Why a table did not open: for a file that could not be opened, the system's
// words for openErrno (as the failed open left it); else the engine's message.
std::string TableFailureReason(TableError error, const std::string& path, int openErrno);

// The table at path in its full reading; none, and why told, when it does not
// open. A missing memo file is told too, and the table still read.
std::optional<Table> OpenCommandTable(const std::string& path, Reporter& reporter);

}  // namespace tabulon
