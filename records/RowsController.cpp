/*
 * Keeps two states, the rows shown and the rows a running job is to show, and moves the second
 * into the first when the job ends. Each request or report from a job returns a RowsChange telling
 * the owner what to display, stop or run next. A filter under a sort passes through both jobs: its
 * matches gather unseen, FilterDone starts the sort, and Sorted puts the result on show. The
 * generation number rises whenever a job is started or dropped, which is how late reports are
 * recognised.
 */
#include "RowsController.h"

#include "RecordFilter.h"
#include "RecordSort.h"
#include "TextCollation.h"

namespace tabulon::records {

namespace {

// Hands what a job run on this thread tells to the controller. Each job ends
// with one of the steps, or with nothing once a step has dropped it; what it
// tells after that is not for the controller.
struct JobsHere : RowsJobEvents {
    // The generation is read here, so this must be built after the step that started the job,
    // which has already raised it.
    explicit JobsHere(RowsController& rows) : controller(rows), generation(rows.Generation()) {}

    void Progressed(std::int64_t, std::int64_t) override {}
    void Matched(RecordList batch) override {
        Take([&] { return controller.Matched(std::move(batch)); });
    }
    void FilterDone() override {
        Take([&] { return controller.FilterDone(); });
    }
    void Sorted(RecordList sorted) override {
        Take([&] { return controller.Sorted(std::move(sorted)); });
    }
    void OutOfMemory() override {
        Take([&] { return controller.OutOfMemory(); });
    }

    template <typename Step>
    void Take(Step step) {
        // A step that drops or replaces the job raises the generation. A later report would
        // otherwise overwrite last, and with it the next job or the reason for ending.
        if (controller.Generation() != generation) {
            return;
        }
        // Each step replaces the change before it, so appended batches are not passed on one by
        // one; their rows remain in Shown().matches.
        last = step();
        if (last.stopJob) {
            stop = true;
        }
    }

    RowsController& controller;
    const std::uint64_t generation;
    std::atomic<bool> stop{false};
    RowsChange last;
};

}  // namespace

void RowsJob::Run(const std::atomic<bool>& stop, RowsJobEvents& events) const {
    // A false return asks the filter or sort to end early.
    const Progress progress = [&stop, &events](std::int64_t done, std::int64_t total) {
        events.Progressed(done, total);
        return !stop.load();
    };
    // A filter that was stopped ends as neither Done nor OutOfMemory, and so tells nothing.
    if (m_kind == Kind::Filter) {
        const JobEnd end = FilterRecords(*m_table, *m_filter, progress, [&events](RecordList batch) {
            events.Matched(std::move(batch));
        });
        if (end == JobEnd::Done) {
            events.FilterDone();
        } else if (end == JobEnd::OutOfMemory) {
            events.OutOfMemory();
        }
        return;
    }
    // A null list of records means every record of the table.
    SortedRecords sorted = SortRecords(*m_table, *m_column, m_ascending,
                                       m_records ? &*m_records : nullptr, TextCollation(),
                                       *m_codePage, progress, &stop);
    if (sorted) {
        events.Sorted(std::move(sorted.records));
    } else if (sorted.end == JobEnd::OutOfMemory) {
        events.OutOfMemory();
    }
}

RowsController::RowsController(std::shared_ptr<const Table> table,
                               std::vector<const Column*> columns, const CodePageInfo& codePage)
    : m_table(std::move(table)), m_columns(std::move(columns)), m_codePage(&codePage) {}

void RowsController::Continue(std::uint64_t earlierGeneration, RowsState shown) {
    // One past the earlier number, so a job that still carries that number no longer matches. A
    // job under way here is not cleared, so this is for a controller that has started nothing.
    m_generation = earlierGeneration + 1;
    m_shown = std::move(shown);
}

std::optional<SortOrder> RowsController::WantedSort() const {
    // While something is coming its sort counts even when it is none: a sort may have been taken
    // back during a filter.
    return m_coming ? m_coming->sort : m_shown.sort;
}

// Leaves m_shown alone, so a filter's matches found so far stay on show and stay marked partial.
void RowsController::DropJob(RowsChange& change) {
    change.stopJob = true;
    ++m_generation;
    m_coming.reset();
    m_filtering = false;
}

// The rows shown stay until the sorted order is there.
RowsChange RowsController::StartSort() {
    // Needs m_coming with a sort whose column is within m_columns.
    RowsJob job(RowsJob::Kind::Sort, m_table);
    job.m_column = m_columns[m_coming->sort->column];
    job.m_ascending = m_coming->sort->ascending;
    // A copy: m_coming keeps its matches in file order for Sorted to put on show.
    job.m_records = m_coming->matches;
    job.m_codePage = m_codePage;
    ++m_generation;
    RowsChange change;
    change.job = std::move(job);
    return change;
}

RowsChange RowsController::SortBy(std::optional<SortOrder> order) {
    if (WantedSort() == order) {
        return {};
    }
    // The filter goes on and only the order its matches will take changes. With 300 matches
    // already shown, m_coming starts with those 300 and later batches are added to it, while the
    // rows shown stay as they are.
    if (m_filtering) {
        if (!m_coming) {
            m_coming = RowsState{m_shown.matches, order, false};
        }
        m_coming->sort = order;
        return {};
    }
    // The job running, a sort, is dropped; what it was to show is sorted anew.
    if (!m_coming) {
        // The partial mark comes along, so a stopped filter's rows are still known as incomplete
        // once sorted.
        m_coming = m_shown;
    }
    m_coming->sort = order;
    ++m_generation;
    // The matches are kept in file order throughout, so going back to it needs no job.
    if (!order) {
        m_shown = std::move(*m_coming);
        m_coming.reset();
        RowsChange change;
        change.stopJob = true;
        change.show = RowsChange::Show::FileOrder;
        change.fromFirst = true;
        change.settled = true;
        return change;
    }
    RowsChange change = StartSort();
    change.stopJob = true;
    return change;
}

RowsChange RowsController::SortAgain() {
    if (!m_shown.sort || Busy()) {
        return {};
    }
    // Works on a copy, so the rows shown survive if the sort is stopped or runs out of memory.
    m_coming = m_shown;
    return StartSort();
}

// No filter shows every record at once, the current one kept.
RowsChange RowsController::Filter(std::optional<RowFilter> filter) {
    // Read before DropJob clears m_coming, or a sort still under way would be forgotten.
    const std::optional<SortOrder> sort = WantedSort();
    RowsChange dropped;
    DropJob(dropped);
    if (!filter) {
        m_shown = RowsState{};
        if (!sort) {
            dropped.show = RowsChange::Show::FileOrder;
            dropped.settled = true;
            return dropped;
        }
        m_coming = RowsState{std::nullopt, sort, false};
        RowsChange change = StartSort();
        change.show = RowsChange::Show::FileOrder;
        // StartSort returns a fresh change, so the stop recorded in dropped has to be set again.
        change.stopJob = true;
        return change;
    }
    m_filtering = true;
    if (sort) {
        // An empty list, not none: none would mean every record, and Matched adds to the list
        // without checking for it.
        m_coming = RowsState{RecordList(), sort, false};
    } else {
        m_shown = RowsState{RecordList(), std::nullopt, true};
        dropped.show = RowsChange::Show::FileOrder;
        dropped.fromFirst = true;
    }
    RowsJob job(RowsJob::Kind::Filter, m_table);
    job.m_filter = std::move(filter);
    ++m_generation;
    dropped.job = std::move(job);
    return dropped;
}

bool RowsController::Stop() {
    if (!Busy()) {
        return false;
    }
    // This change is not handed on, so the owner must stop the job itself when true is returned.
    RowsChange dropped;
    DropJob(dropped);
    return true;
}

// Matches that a sort after the filter could not hold are not kept.
RowsChange RowsController::Matched(RecordList batch) {
    // Counted with the new batch before it is added: 900 matches held and 200 arriving ask for
    // room for 1100.
    if (m_coming && m_coming->sort &&
        !SortCanHold(static_cast<std::int64_t>(m_coming->matches->size() + batch.size()), true)) {
        return ShortOfMemory(RowsJob::Kind::Sort);
    }
    if (m_coming) {
        m_coming->matches->insert(m_coming->matches->end(), batch.begin(), batch.end());
        return {};
    }
    // Copied into the state before the batch is moved into the change below.
    m_shown.matches->insert(m_shown.matches->end(), batch.begin(), batch.end());
    RowsChange change;
    change.show = RowsChange::Show::Appended;
    change.rows = std::move(batch);
    return change;
}

RowsChange RowsController::FilterDone() {
    m_filtering = false;
    RowsChange change;
    if (!m_coming) {
        m_shown.partial = false;
        change.settled = true;
        return change;
    }
    // m_coming stays set, so Busy() remains true from the filter into its sort.
    if (m_coming->sort) {
        return StartSort();
    }
    // Reached when a sort was asked for and taken back while the filter ran: the gathered matches
    // are shown as they are.
    m_shown = std::move(*m_coming);
    m_coming.reset();
    change.show = RowsChange::Show::FileOrder;
    change.fromFirst = true;
    change.settled = true;
    return change;
}

// The sorted rows are shown from the first.
RowsChange RowsController::Sorted(RecordList sorted) {
    // Needs m_coming, which a dropped job no longer has, so the generation must be checked before
    // this is called. The sorted rows go only into the change; m_shown keeps file order.
    m_shown = std::move(*m_coming);
    m_coming.reset();
    RowsChange change;
    change.show = RowsChange::Show::Sorted;
    change.rows = std::move(sorted);
    change.fromFirst = true;
    change.settled = true;
    return change;
}

RowsChange RowsController::OutOfMemory() {
    // The kind is settled before ShortOfMemory drops the job and clears m_filtering.
    return ShortOfMemory(m_filtering ? RowsJob::Kind::Filter : RowsJob::Kind::Sort);
}

RowsChange RowsController::ShortOfMemory(RowsJob::Kind job) {
    RowsChange change;
    DropJob(change);
    change.settled = true;
    change.shortOfMemory = job;
    return change;
}

RowsChange RunJobsHere(RowsController& controller, RowsChange change) {
    while (change.job) {
        // Taken out of change, which is replaced below while a filter's follow-up sort may still
        // be to run. Each round gets new events, with their own generation and stop flag.
        const RowsJob job = std::move(*change.job);
        JobsHere events(controller);
        job.Run(events.stop, events);
        change = std::move(events.last);
    }
    return change;
}

}  // namespace tabulon::records
