#pragma once

#include "CliCommand.h"

namespace tabulon {

// repair TABLE OUT: a sound copy of a damaged table, one line a change.
bool RunRepair(const Invocation& invocation, Grid& grid, Reporter& reporter);

}  // namespace tabulon
