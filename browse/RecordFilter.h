#pragma once

#include <functional>

#include "RecordSort.h"
#include "RowFilter.h"

namespace tabulon::browse {

// Reads every whole record in file order and hands the numbers of those the
// filter keeps to found, a batch at a time as they are found (so a window can
// show them at once), in file order. Out of memory when found could not get
// the memory to keep them.
JobEnd FilterRecords(const Table& table, const RowFilter& filter, const JobProgress& progress,
                     const std::function<void(RecordList batch)>& found);

}  // namespace tabulon::browse
