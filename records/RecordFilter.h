#pragma once

#include <functional>

#include "JobEnd.h"
#include "RecordList.h"
#include "RowFilter.h"
#include "table/Progress.h"
#include "table/Table.h"

namespace tabulon::records {

// Reads every whole record in file order and hands the numbers of those the
// filter keeps to found, a batch at a time as they are found (so a window can
// show them at once), in file order. Out of memory when found could not get
// the memory to keep them.
JobEnd FilterRecords(const Table& table, const RowFilter& filter, const Progress& progress,
                     const std::function<void(RecordList batch)>& found);

}  // namespace tabulon::records
