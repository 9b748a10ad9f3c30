#pragma once

#include <cstdint>
#include <vector>

#include "CodePage.h"
#include "Column.h"
#include "RecordRows.h"
#include "StandardOutput.h"
#include "Table.h"

namespace tabulon {

// Writes to standard output the rows of records first up to (not including)
// end, in file order, made a piece of records at a time on the cores this
// process may run on; the rows of the records the file holds whole, when it
// ends sooner. False when writing failed.
bool WriteRecordRows(StandardOutput& output, const Table& table,
                     const std::vector<const Column*>& columns, const CodePageInfo& codePage,
                     writers::RowFormat format, std::int64_t first, std::int64_t end);

}  // namespace tabulon
