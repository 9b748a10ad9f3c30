#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "RecordList.h"
#include "RowFilter.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/Table.h"

namespace tabulon::records {

// A column to sort on, by its place among the controller's columns, and the
// direction.
struct SortOrder {
    std::size_t column;
    bool ascending;

    bool operator==(const SortOrder& other) const {
        return column == other.column && ascending == other.ascending;
    }
};

// The rows of a table as a window or a command shows them: the filter's
// matches (every record without a filter) in file order, shown so or sorted
// on a column.
struct RowsState {
    std::optional<RecordList> matches;
    std::optional<SortOrder> sort;
    bool partial = false;  // a filter's matches before it has read every record
};

// What a job started by the controller tells while it runs, on the job's
// own thread. Each call is to be handed, in order, to the controller's
// method of the same name.
class RowsJobEvents {
public:
    virtual ~RowsJobEvents() = default;
    virtual void Progressed(std::int64_t done, std::int64_t total) = 0;
    virtual void Matched(RecordList batch) = 0;
    virtual void FilterDone() = 0;
    virtual void Sorted(RecordList sorted) = 0;
    // The job needed more memory than there was, and ended.
    virtual void OutOfMemory() = 0;
};

// A filter or a sort over a table, runnable on any thread: it holds what it
// reads, so it may outlive the controller that made it.
class RowsJob {
public:
    enum class Kind { Filter, Sort };
    Kind What() const { return m_kind; }
    // Ends early, telling nothing more, once stop is set.
    void Run(const std::atomic<bool>& stop, RowsJobEvents& events) const;

private:
    friend class RowsController;
    RowsJob(Kind kind, std::shared_ptr<const Table> table) : m_kind(kind), m_table(std::move(table)) {}

    Kind m_kind;
    std::shared_ptr<const Table> m_table;
    std::optional<RowFilter> m_filter;
    const Column* m_column = nullptr;
    bool m_ascending = true;
    std::optional<RecordList> m_records;
    const CodePageInfo* m_codePage = nullptr;
};

// What a step of the controller asks of its owner.
struct RowsChange {
    enum class Show {
        Kept,       // the rows shown stay
        FileOrder,  // Shown().matches (every record when none), in file order
        Sorted,     // rows, sorted as Shown().sort says
        Appended,   // rows, more matches after those shown
    };
    Show show = Show::Kept;
    RecordList rows;
    // The rows are shown from the first, which becomes the current one.
    bool fromFirst = false;
    // The job running, if any, is to be stopped: what it still tells is
    // dropped (Generation() has moved on).
    bool stopJob = false;
    // To run now; what an earlier job still tells is dropped.
    std::optional<RowsJob> job;
    // No job is left running: nothing more is on its way.
    bool settled = false;
    // The job ended for want of memory, the rows shown staying: a sort's
    // (also a filter's whose matches the sort after it could not hold), or a
    // filter's that could not keep its matches.
    std::optional<RowsJob::Kind> shortOfMemory;
};

// Filters then sorts the rows of one table, holding what is shown and what
// a running job will show once done. A filter over rows in file order shows
// its matches as they are found; over sorted rows it waits for all of them
// and has them sorted. A sort asked for while a filter runs orders its
// matches once they are all found. The owner runs the jobs (on a thread, or
// at once) and hands back what they tell; the controller itself never waits.
class RowsController {
public:
    // columns are those a sort's column counts among; codePage is the one
    // texts are compared in.
    RowsController(std::shared_ptr<const Table> table, std::vector<const Column*> columns,
                   const CodePageInfo& codePage);

    const RowsState& Shown() const { return m_shown; }
    // The sort shown once the job running is done, else the one shown.
    std::optional<SortOrder> WantedSort() const;
    // Whether a sort or a filter is yet to show its rows.
    bool Busy() const { return m_filtering || m_coming.has_value(); }
    bool Filtering() const { return m_filtering; }
    // Counts the jobs started and dropped: what a job tells is for the
    // controller only while this is what it was when the job started.
    std::uint64_t Generation() const { return m_generation; }

    // Takes over from the controller of an earlier reading of the same
    // table: shown is what is shown of it, and what the earlier one's jobs
    // still tell is dropped (generations go on past its last).
    void Continue(std::uint64_t earlierGeneration, RowsState shown);

    // Sorts that start from now compare texts in this code page.
    void UseCodePage(const CodePageInfo& codePage) { m_codePage = &codePage; }

    // The rows in an order: sorted, or in file order for none.
    RowsChange SortBy(std::optional<SortOrder> order);
    // The sort shown run again, over the records there are now; the rows
    // shown stay until it is done. Nothing without a sort, or while a job runs.
    RowsChange SortAgain();
    // The rows a filter keeps, every record for none; the current sort stays.
    RowsChange Filter(std::optional<RowFilter> filter);
    // Ends the job running; the rows shown stay, and Shown().partial says
    // whether they are a stopped filter's. False when nothing ran.
    bool Stop();

    RowsChange Matched(RecordList batch);
    RowsChange FilterDone();
    RowsChange Sorted(RecordList sorted);
    // As a stop, the rows shown staying.
    RowsChange OutOfMemory();

private:
    RowsChange StartSort();
    void DropJob(RowsChange& change);
    RowsChange ShortOfMemory(RowsJob::Kind job);

    std::shared_ptr<const Table> m_table;
    std::vector<const Column*> m_columns;
    const CodePageInfo* m_codePage;
    // What the owner shows.
    RowsState m_shown;
    // What a running filter or sort shows once done; none while a filter
    // shows its matches as they are found, and when nothing runs.
    std::optional<RowsState> m_coming;
    bool m_filtering = false;
    std::uint64_t m_generation = 0;
};

// Runs the controller's jobs on this thread until none is left, starting
// with the change's; the last change made.
RowsChange RunJobsHere(RowsController& controller, RowsChange change);

}  // namespace tabulon::records
