#pragma once

#include "CliCommand.h"

namespace tabulon {

// records TABLE: every record of a table of any xBase layout, in file order,
// numbered from 0, typed and decoded to UTF-8, as JSON lines or CSV on
// standard output. --where, --no-deleted and --sort FIELD filter and sort
// them as the browse window does; --from and --count then choose rows of that
// output.
bool RunRecords(const Invocation& invocation, Grid& grid, Reporter& reporter);

// What is wrong with --where and --sort for the table: a field it lacks, an
// operator its field's type cannot take, a value the operator cannot read.
std::optional<std::string> CheckRecordsOperands(const Invocation& invocation);

}  // namespace tabulon
