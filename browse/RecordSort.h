#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "CodePage.h"
#include "Column.h"
#include "Table.h"
#include "TextCollation.h"

namespace tabulon::browse {

// Record numbers in the order a window shows them: four bytes a record, as
// the header counts records in 32 bits.
using RecordList = std::vector<std::uint32_t>;

// Told how far a background job has come; false stops it.
using JobProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The records (every whole record in file order when none are given) sorted
// on the column's typed value: numbers numerically, dates and date-times in
// time order, logicals false before true, texts by the collation. In both
// directions nulls and blanks come last and unreadable values after them;
// ties keep their order (the sort is stable, descending too). None when the
// progress stopped it.
std::optional<RecordList> SortRecords(const Table& table, const Column& column, bool ascending,
                                      const RecordList* records, const TextCollation& collation,
                                      const CodePageInfo& codePage, const JobProgress& progress);

}  // namespace tabulon::browse
