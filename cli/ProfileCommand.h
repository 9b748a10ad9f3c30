#pragma once

#include "CliCommand.h"

namespace tabulon {

// profile TABLE: what one pass tells of each column (or of --column NAME's):
// records, blanks, unreadable and distinct values, minimum and maximum in the
// browse sort's order, sums, means, standard deviations and quartiles of
// numbers, the lengths of texts, the most frequent values; as a table for
// people to read, or with --format json as one JSON array.
bool RunProfile(const Invocation& invocation, Grid& grid, Reporter& reporter);

// values TABLE COLUMN: the column's frequency table, every distinct value with
// its count and share, most frequent first, as a table, CSV or JSON lines.
bool RunValues(const Invocation& invocation, Grid& grid, Reporter& reporter);

// What is wrong with profile's --column, or values' COLUMN, for the table.
std::optional<std::string> CheckProfileOperands(const Invocation& invocation);

}  // namespace tabulon
