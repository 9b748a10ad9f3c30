// The rows a window or a command shows of a table: a filter's matches as they
// are found, a sort of them once all are found, what a stop or a late job's
// news leaves shown.
#include <gtest/gtest.h>

#include <memory>

#include "TableBuilder.h"
#include "TempFolder.h"
#include "records/RowsController.h"

namespace tabulon::records {
namespace {

using namespace test;

// Twenty records whose N runs 0, 7, 14, 1, 8, ... (a permutation of 0-19);
// every fourth record, from record 3, is deleted.
std::shared_ptr<const Table> Mixed() {
    static const TempFolder folder;
    static const std::shared_ptr<const Table> table = [] {
        TableBuilder builder;
        builder.field("N", 'N', 4);
        for (int i = 0; i < 20; ++i) {
            const std::string n = std::to_string(i * 7 % 20);
            if (i % 4 == 3) {
                builder.deletedRow({n});
            } else {
                builder.row({n});
            }
        }
        return std::make_shared<const Table>(
            std::move(*Table::Open(folder.write("mixed.dbf", builder.bytes()))));
    }();
    return table;
}

RowsController Controller() {
    return RowsController(Mixed(), {&Mixed()->Columns().front()}, *FindCodePage("UTF-8"));
}

RowFilter NotDeleted() {
    return *RowFilter::Make(*Mixed(), {}, false, *FindCodePage("UTF-8"));
}

RowFilter Below(const char* value) {
    return *RowFilter::Make(*Mixed(), {{&Mixed()->Columns().front(), MatchKind::Less, value}},
                            true, *FindCodePage("UTF-8"));
}

const SortOrder kUp{0, true};
const SortOrder kDown{0, false};

// What a job tells, kept to be handed to the controller when a case says.
struct Told : RowsJobEvents {
    void Progressed(std::int64_t, std::int64_t) override {}
    void Matched(RecordList batch) override {
        matches.insert(matches.end(), batch.begin(), batch.end());
    }
    void FilterDone() override { filterDone = true; }
    void Sorted(RecordList rows) override { sorted = std::move(rows); }
    void OutOfMemory() override {}

    RecordList matches;
    bool filterDone = false;
    std::optional<RecordList> sorted;
};

Told RunJob(const RowsChange& change) {
    EXPECT_TRUE(change.job.has_value());
    Told told;
    const std::atomic<bool> never{false};
    if (change.job) {
        change.job->Run(never, told);
    }
    return told;
}

TEST(RowsControllerTest, EndsWithTheRowsAFilterThenASortShow) {
    const struct Case {
        const char* name;
        std::optional<RowFilter> filter;
        std::optional<SortOrder> sort;
        RecordList rows;
    } cases[] = {
        {"below 5 in file order", Below("5"), std::nullopt, {0, 3, 6, 9, 12}},
        {"below 5 ascending", Below("5"), kUp, {0, 3, 6, 9, 12}},
        {"below 8 descending", Below("8"), kDown, {1, 18, 15, 12, 9, 6, 3, 0}},
        {"not deleted descending, cut to 4", NotDeleted(), kDown, {17, 14, 8, 5}},
        {"every record ascending, cut to 4", std::nullopt, kUp, {0, 3, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowsController controller = Controller();
        RowsChange change;
        if (c.filter) {
            change = controller.Filter(c.filter);
        }
        RowsChange sorting = controller.SortBy(c.sort);
        if (!change.job) {
            change = std::move(sorting);
        }
        change = RunJobsHere(controller, std::move(change));
        EXPECT_FALSE(controller.Busy());
        EXPECT_FALSE(controller.Shown().partial);
        EXPECT_EQ(controller.Shown().sort, c.sort);
        RecordList rows =
            c.sort ? change.rows : controller.Shown().matches.value_or(RecordList());
        rows.resize(std::min(rows.size(), c.rows.size()));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(change.show, c.sort ? RowsChange::Show::Sorted : RowsChange::Show::Kept);
    }
}

// Over rows in file order the matches are shown as they come, from the first
// row, said to be partial until the filter has read every record.
TEST(RowsControllerTest, AFilterOverFileOrderShowsItsMatchesAsTheyCome) {
    RowsController controller = Controller();
    const RowsChange started = controller.Filter(Below("3"));
    EXPECT_EQ(started.show, RowsChange::Show::FileOrder);
    EXPECT_TRUE(started.fromFirst);
    EXPECT_EQ(controller.Shown().matches, RecordList());
    EXPECT_TRUE(controller.Shown().partial);
    Told told = RunJob(started);
    ASSERT_TRUE(told.filterDone);

    const RowsChange appended = controller.Matched(told.matches);
    EXPECT_EQ(appended.show, RowsChange::Show::Appended);
    EXPECT_EQ(appended.rows, (RecordList{0, 3, 6}));
    EXPECT_TRUE(controller.Busy());
    const RowsChange done = controller.FilterDone();
    EXPECT_TRUE(done.settled);
    EXPECT_FALSE(done.job);
    EXPECT_FALSE(controller.Busy());
    EXPECT_FALSE(controller.Shown().partial);
    EXPECT_EQ(controller.Shown().matches, (RecordList{0, 3, 6}));
}

// A sort asked for while a filter runs, and a filter over sorted rows, keep
// the rows shown until the matches are all found and sorted.
TEST(RowsControllerTest, AFilterAndASortTogetherShowOnlyTheSortedMatches) {
    const struct Case {
        const char* name;
        bool sortFirst;
    } cases[] = {{"sort, then filter", true}, {"filter, then sort", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowsController controller = Controller();
        if (c.sortFirst) {
            Told sorted = RunJob(controller.SortBy(kDown));
            controller.Sorted(*sorted.sorted);
        }
        const RowsChange filtering = controller.Filter(Below("3"));
        RowsChange asked = controller.SortBy(kDown);
        EXPECT_EQ(asked.show, RowsChange::Show::Kept);
        EXPECT_FALSE(asked.job);
        EXPECT_EQ(controller.WantedSort(), kDown);
        Told told = RunJob(filtering);
        EXPECT_EQ(controller.Matched(told.matches).show, RowsChange::Show::Kept);
        const RowsChange sorting = controller.FilterDone();
        EXPECT_EQ(sorting.show, RowsChange::Show::Kept);
        EXPECT_TRUE(controller.Busy());
        Told sorted = RunJob(sorting);
        ASSERT_TRUE(sorted.sorted);
        EXPECT_EQ(*sorted.sorted, (RecordList{6, 3, 0}));
        const RowsChange shown = controller.Sorted(*sorted.sorted);
        EXPECT_EQ(shown.show, RowsChange::Show::Sorted);
        EXPECT_TRUE(shown.fromFirst);
        EXPECT_EQ(controller.Shown().matches, (RecordList{0, 3, 6}));
        EXPECT_EQ(controller.Shown().sort, kDown);
    }
}

// A stop, a memory failure or a new job leaves the rows shown; what the
// ended job still tells carries an older generation, which the owner drops.
TEST(RowsControllerTest, AnEndedJobLeavesTheRowsShown) {
    const struct Case {
        const char* name;
        bool filter;
        bool outOfMemory;
        bool partial;
    } cases[] = {
        {"a sort stopped", false, false, false},
        {"a sort out of memory", false, true, false},
        {"a filter stopped", true, false, true},
        {"a filter out of memory", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowsController controller = Controller();
        const RowsChange started = c.filter ? controller.Filter(Below("9")) : controller.SortBy(kUp);
        const std::uint64_t generation = controller.Generation();
        Told told = RunJob(started);
        if (c.filter) {
            controller.Matched(RecordList(told.matches.begin(), told.matches.begin() + 2));
        }
        if (c.outOfMemory) {
            const RowsChange ended = controller.OutOfMemory();
            EXPECT_TRUE(ended.stopJob);
            EXPECT_TRUE(ended.settled);
            EXPECT_EQ(ended.shortOfMemory,
                      c.filter ? RowsJob::Kind::Filter : RowsJob::Kind::Sort);
        } else {
            EXPECT_TRUE(controller.Stop());
            EXPECT_FALSE(controller.Stop());
        }
        EXPECT_NE(controller.Generation(), generation);
        EXPECT_FALSE(controller.Busy());
        EXPECT_FALSE(controller.WantedSort());
        EXPECT_EQ(controller.Shown().partial, c.partial);
        EXPECT_EQ(controller.Shown().matches.has_value(), c.filter);
        if (c.filter) {
            EXPECT_EQ(controller.Shown().matches, (RecordList{0, 1}));
        }
    }
}

// Sorting as already wanted does nothing; file order shows at once; no
// filter shows every record at once, keeping the current one, and sorts
// them as wanted.
TEST(RowsControllerTest, StepsThatNeedNoJobShowAtOnce) {
    RowsController controller = Controller();
    EXPECT_FALSE(controller.SortBy(std::nullopt).stopJob);
    controller.Sorted(*RunJob(controller.SortBy(kUp)).sorted);
    const std::uint64_t generation = controller.Generation();
    EXPECT_FALSE(controller.SortBy(kUp).job);
    EXPECT_EQ(controller.Generation(), generation);

    const RowsChange all = controller.Filter(std::nullopt);
    EXPECT_EQ(all.show, RowsChange::Show::FileOrder);
    EXPECT_FALSE(all.fromFirst);
    ASSERT_TRUE(all.job);
    EXPECT_EQ(all.job->What(), RowsJob::Kind::Sort);
    EXPECT_FALSE(controller.Shown().matches);
    controller.Sorted(*RunJob(all).sorted);

    const RowsChange unsorted = controller.SortBy(std::nullopt);
    EXPECT_EQ(unsorted.show, RowsChange::Show::FileOrder);
    EXPECT_TRUE(unsorted.fromFirst);
    EXPECT_TRUE(unsorted.settled);
    EXPECT_FALSE(unsorted.job);
    EXPECT_FALSE(controller.Shown().sort);
}

// A table read again once records were appended: the rows shown stay those
// of the earlier reading until the sort is run again, over every record now;
// what the earlier reading's jobs still tell is not taken for this one's.
TEST(RowsControllerTest, ATableReadAgainKeepsItsRowsUntilSortedAgain) {
    RowsController earlier = Controller();
    const RowsChange sorted = RunJobsHere(earlier, earlier.SortBy(kDown));
    ASSERT_EQ(sorted.rows.size(), 20u);

    static const TempFolder folder;
    TableBuilder builder;
    builder.field("N", 'N', 4);
    for (int i = 0; i < 23; ++i) {
        builder.row({std::to_string(i)});
    }
    const std::shared_ptr<const Table> grown = std::make_shared<const Table>(
        std::move(*Table::Open(folder.write("grown.dbf", builder.bytes()))));
    RowsController again(grown, {&grown->Columns().front()}, *FindCodePage("UTF-8"));
    EXPECT_TRUE(again.SortAgain().show == RowsChange::Show::Kept && !again.Busy());
    again.Continue(earlier.Generation(), earlier.Shown());
    EXPECT_GT(again.Generation(), earlier.Generation());
    EXPECT_EQ(again.Shown().sort, kDown);

    const RowsChange resorted = RunJobsHere(again, again.SortAgain());
    EXPECT_EQ(resorted.show, RowsChange::Show::Sorted);
    EXPECT_EQ(resorted.rows.size(), 23u);
    EXPECT_EQ(resorted.rows.front(), 22);
    EXPECT_EQ(again.Shown().sort, kDown);
}

}  // namespace
}  // namespace tabulon::records
