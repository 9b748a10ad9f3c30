#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DisplayCell.h"
#include "table/CodePage.h"
#include "table/Table.h"

namespace tabulon::records {

// Records first to end, the end not among them.
using RecordRange = std::pair<std::int64_t, std::int64_t>;

// Where the widths of a table's columns are measured: the first screen, the
// last and a few short runs spread between, in file order, a few dozen
// records whatever the table's size. The first rows of a table are seldom
// its widest.
std::vector<RecordRange> SampledRanges(std::int64_t recordCount);

// The cells shown of the sampled records, one row of the columns a record.
std::vector<std::vector<DisplayCell>> SampleRows(const Table& table,
                                                 const std::vector<const Column*>& columns,
                                                 std::int64_t recordCount,
                                                 const TextDecoder& decoder);

}  // namespace tabulon::records
