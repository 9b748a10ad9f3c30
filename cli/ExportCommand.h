#pragma once

#include "CliCommand.h"

namespace tabulon {

// export FORMAT TABLE OUT, FORMAT html, csv or xlsx: writes the table to OUT with the export
// writer of that format, replacing an earlier OUT without asking, as cp does,
// and only once the whole export succeeded. Prints nothing on success.
// export sqlite and export pgsql take tables and folders into a database.
bool RunExport(const Invocation& invocation, Grid& grid, Reporter& reporter);
// Names an unknown FORMAT.
std::optional<std::string> CheckExportOperands(const Invocation& invocation);

}  // namespace tabulon
