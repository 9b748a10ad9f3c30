#pragma once

#include <atomic>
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

// How a sort or filter over a table ended: whole, stopped, or short of the
// memory its result takes, which the program goes on without.
enum class JobEnd { Done, Stopped, OutOfMemory };

struct SortedRecords {
    JobEnd end = JobEnd::Done;
    RecordList records;  // once done

    explicit operator bool() const { return end == JobEnd::Done; }
};

// The records (every whole record in file order when none are given) sorted
// on the column's typed value: numbers numerically, dates and date-times in
// time order, logicals false before true, texts by the collation of their
// decoded text without the white space at either end (by its first thousand
// characters), binary values after the others by their length, as their
// cells show it. In both directions nulls and blank texts come last and
// unreadable values after them; ties keep their order (the sort is stable,
// descending too). The keys are read in one pass over the table, telling the
// progress how many of how many; it ends as stopped when the progress says
// so. A stop flag, where given, ends the sort within milliseconds once it is
// set, while the keys are read and while they are ordered. A sort the
// machine's memory cannot hold (see SortCanHold) is not begun.
SortedRecords SortRecords(const Table& table, const Column& column, bool ascending,
                          const RecordList* records, const TextCollation& collation,
                          const CodePageInfo& codePage, const JobProgress& progress,
                          const std::atomic<bool>* stop = nullptr);

// Whether this machine's memory could hold a sort of that many records (of
// a list of them, when listed) at all.
bool SortCanHold(std::int64_t records, bool listed);

}  // namespace tabulon::browse
