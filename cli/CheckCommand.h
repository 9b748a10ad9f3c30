#pragma once

#include "CliCommand.h"

namespace tabulon {

// check TABLE: what is wrong with a table of any xBase layout, one finding a
// line on standard output as KIND, a tab and its sentence; fails (exit 1) when
// there is a finding or the table cannot be opened at all.
bool RunCheck(const Invocation& invocation, Grid& grid, Reporter& reporter);

}  // namespace tabulon
