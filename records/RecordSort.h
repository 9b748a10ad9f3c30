#pragma once

#include <atomic>
#include <cstdint>

#include "JobEnd.h"
#include "RecordList.h"
#include "TextCollation.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/Progress.h"
#include "table/Table.h"

namespace tabulon::records {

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
                          const CodePageInfo& codePage, const Progress& progress,
                          const std::atomic<bool>* stop = nullptr);

// Whether this machine's memory could hold a sort of that many records (of
// a list of them, when listed) at all.
bool SortCanHold(std::int64_t records, bool listed);

}  // namespace tabulon::records
