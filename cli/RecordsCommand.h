#pragma once

#include "CliCommand.h"

namespace tabulon {

// records TABLE: every record of a table of any xBase layout, in file order,
// numbered from 0, typed and decoded to UTF-8, as JSON lines or CSV on
// standard output; --from and --count choose rows of that output.
bool RunRecords(const Invocation& invocation, Grid& grid, Reporter& reporter);

}  // namespace tabulon
