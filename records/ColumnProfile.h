#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HistogramBins.h"
#include "JobEnd.h"
#include "RowFilter.h"
#include "TextCollation.h"
#include "table/CellValue.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/Progress.h"
#include "table/Table.h"

namespace tabulon::records {

// A value of a column and how many of the records counted hold it.
struct CountedValue {
    CellValue value;  // a null for the blanks and nulls
    std::int64_t count = 0;
};

// What one pass over a column's values tells of it.
struct ColumnProfile {
    const Column* column = nullptr;
    std::int64_t records = 0;     // counted: all, or those the filter keeps
    std::int64_t nulls = 0;       // blanks and nulls
    std::int64_t unreadable = 0;  // values not readable as their type
    std::int64_t distinct = 0;    // values other than null, each counted once
    // false when distinct, the top values' counts and the quartiles are
    // estimates, as they are once the values did not fit the budget.
    bool exact = true;
    // The first and last readable values in the browse sort's order.
    std::optional<CellValue> min, max;
    // Of the values that are numbers, in doubles: how many, their sum, mean,
    // the sample's standard deviation (n - 1; NaN for fewer than two), the
    // median and quartiles (interpolated between the closest ranks, as a
    // spreadsheet's QUARTILE.INC).
    std::int64_t numbers = 0;
    double sum = 0, mean = 0, stddev = 0, median = 0, q1 = 0, q3 = 0;
    // Of the texts, their lengths in characters.
    std::optional<std::int64_t> shortest, longest;
    // The most frequent values by count, most first, ties in the sort's order
    // (nulls among them only where asked).
    std::vector<CountedValue> top;
    // Where asked, of a number or date column's readable values (numbers
    // finite), the bins from the least to the greatest; their counts exact
    // even where other figures are estimates.
    std::vector<HistogramBin> histogram;
};

struct ProfileRequest {
    std::vector<const Column*> columns;
    const RowFilter* filter = nullptr;  // none: every record
    // What the exact counts of all the columns may take; past it, estimates.
    std::int64_t budgetBytes = std::int64_t{256} << 20;
    // How many of the most frequent values each profile keeps; every value
    // for the frequency table.
    std::size_t top = 10;
    // Whether the blanks and nulls stand among the top values as a value.
    bool nullsAmongTop = false;
    // Whether number and date columns get a histogram: made from the exact
    // counts, or, of a column whose values did not fit the budget, counted
    // in a second pass over the records.
    bool histograms = false;
    // Where given, the top values are not kept in the profile but made into
    // rows: row appends a value's row to out, on several threads at once (it
    // must only read what they share), given the profile as far as it is
    // made (all but its quartiles); write takes the rows made, in the
    // values' order, a piece at a time, and returns false to ask for no
    // more. So a frequency table of millions of values is made on every core
    // and never held whole.
    std::function<void(const ColumnProfile&, const CountedValue&, std::string& out)> row;
    std::function<bool(std::string& rows)> write;
};

struct Profiles {
    JobEnd end = JobEnd::Done;
    std::vector<ColumnProfile> columns;  // once done, in the request's order
};

// The profiles of the columns, in one pass over the records on every core
// this process may run on, telling the progress how many records of how many
// are read and stopping, as stopped, soon after it says so: a window runs it
// on a thread of its own. Exact while the distinct values of all the columns
// fit the budget; past it, the columns whose values did not fit are
// estimated from there on (see ValueSketches.h for the bounds), and their
// minimum, maximum, counts, sums and histograms stay exact.
Profiles ProfileColumns(const Table& table, const ProfileRequest& request,
                        const TextCollation& collation, const CodePageInfo& codePage,
                        const Progress& progress);

}  // namespace tabulon::records
