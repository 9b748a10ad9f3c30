#pragma once

#include <cstdint>
#include <vector>

#include "StandardOutput.h"
#include "export/RecordRows.h"
#include "records/RowFilter.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/Table.h"

namespace tabulon {

// Writes to standard output, in file order, the rows of records first up to
// (not including) end, or, under a filter, of the matches first up to end
// counted among the matches; the records the file holds whole, when it ends
// sooner. The rows are made a chunk of records at a time on the cores this
// process may run on. False when writing failed.
bool WriteRecordRows(StandardOutput& output, const Table& table,
                     const std::vector<const Column*>& columns, const CodePageInfo& codePage,
                     writers::RowFormat format, const records::RowFilter* filter, std::int64_t first,
                     std::int64_t end);

}  // namespace tabulon
