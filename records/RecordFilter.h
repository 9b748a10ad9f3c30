#pragma once

#include <functional>

#include "RecordSort.h"
#include "RowFilter.h"

namespace tabulon::records {

// Reads every whole record in file order and hands the numbers of those the
// filter keeps to found, a batch at a time as they are found (so a window can
// show them at once), in file order. False when the progress stopped it.
bool FilterRecords(const Table& table, const RowFilter& filter, const Progress& progress,
                   const std::function<void(RecordList batch)>& found);

}  // namespace tabulon::records
