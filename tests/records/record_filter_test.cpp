/*
 * Checks FilterRecords, which runs a RowFilter over a whole table on several threads and hands the
 * matching record numbers to a callback in batches. Most tests share one table of 100000 numbered
 * records and compare what is handed over with a plain scan or a known count. The others end the
 * filter early, by its progress or by an exception, or filter texts that must be decoded first.
 */
#include <gtest/gtest.h>

#include "BuiltTable.h"
#include "TableBuilder.h"
#include "records/RecordFilter.h"
#include "table/RecordScan.h"

namespace tabulon::records {
namespace {

using namespace test;

// Built once, on first use, and shared by the tests, which only read it. Every tenth record, from
// 3 on, is deleted: 10000 in all.
const BuiltTable& Numbers() {
    static const BuiltTable table = [] {
        TableBuilder builder;
        builder.field("N", 'N', 6);
        for (int i = 0; i < 100000; ++i) {
            if (i % 10 == 3) {
                builder.deletedRow({std::to_string(i)});
            } else {
                builder.row({std::to_string(i)});
            }
        }
        return BuiltTable(builder.bytes());
    }();
    return table;
}

bool Always(std::int64_t, std::int64_t) {
    return true;
}

// The result of Make is taken without a check, so the conditions must be ones it accepts, on
// columns of the Numbers table.
RowFilter Filter(const std::vector<Condition>& conditions, bool showDeleted) {
    return *RowFilter::Make(*Numbers(), conditions, showDeleted, *FindCodePage("UTF-8"));
}

// The count for a 0 follows from the numbers without one: 9 + 81 + 729 + 6561 + 59049 = 66429 of
// one to five digits, which leaves 33571 of the 100000.
TEST(RecordFilterTest, HandsOverTheMatchesInFileOrderInBatches) {
    const Column& n = Numbers()->Columns().front();
    const struct Case {
        const char* name;
        RowFilter filter;
        std::size_t matches;
    } cases[] = {
        {"holding a 0", Filter({{&n, MatchKind::Contains, "0"}}, true), 33571},
        {"not deleted", Filter({}, false), 90000},
        {"none", Filter({{&n, MatchKind::Less, "0"}}, true), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> batchSizes;
        RecordList found;
        std::int64_t lastTotal = 0;
        EXPECT_EQ(JobEnd::Done, FilterRecords(
                                    *Numbers(), c.filter,
                                    [&](std::int64_t, std::int64_t total) {
                                        lastTotal = total;
                                        return true;
                                    },
                                    [&](RecordList batch) {
                                        // Nothing here takes a lock, so the test relies on batches
                                        // being handed over one at a time, however many threads
                                        // scan.
                                        batchSizes.push_back(batch.size());
                                        found.insert(found.end(), batch.begin(), batch.end());
                                    }));
        EXPECT_EQ(lastTotal, 100000);
        EXPECT_EQ(found.size(), c.matches);
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
        // An empty batch is not allowed, so a filter that matches nothing must not call back at
        // all.
        for (const std::size_t size : batchSizes) {
            EXPECT_GT(size, 0u);
            EXPECT_LE(size, 4096u);
        }
        RecordList expected;
        RecordScanner scan(*Numbers());
        while (const std::optional<Record> record = scan.Next()) {
            if (c.filter.Matches(record->bytes)) {
                expected.push_back(static_cast<std::uint32_t>(record->index));
            }
        }
        EXPECT_EQ(found, expected);
    }
}

TEST(RecordFilterTest, AProgressThatSaysStopStopsTheFilter) {
    const RowFilter filter = Filter({}, true);
    for (const int stopAt : {1, 2}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        std::size_t found = 0;
        EXPECT_EQ(JobEnd::Stopped, FilterRecords(
                                       *Numbers(), filter,
                                       [&](std::int64_t, std::int64_t) { return ++calls < stopAt; },
                                       [&](RecordList batch) { found += batch.size(); }));
        // Once the progress has said stop it must not be asked again, so the calls end exactly at
        // stopAt.
        EXPECT_EQ(calls, stopAt);
        EXPECT_LT(found, 100000u);
    }
}

// Matches that cannot be kept end the filter as out of memory, its scan
// threads with it, and the program goes on.
TEST(RecordFilterTest, MatchesThatCannotBeKeptEndItOutOfMemory) {
    std::size_t handedOver = 0;
    EXPECT_EQ(JobEnd::OutOfMemory,
              FilterRecords(*Numbers(), Filter({}, true), Always, [&](RecordList batch) {
                  handedOver += batch.size();
                  // A batch holds at most 4096 records, so the first throw comes with no more than
                  // 24096 handed over. A total below 100000 then shows that the filter did not
                  // carry on to the end.
                  if (handedOver > 20000) {
                      throw std::bad_alloc();
                  }
              }));
    EXPECT_LT(handedOver, 100000u);
    EXPECT_EQ(JobEnd::Done, FilterRecords(*Numbers(), Filter({}, true), Always, [](RecordList) {}));
}

// One filter matches on every scan thread at once, so its decoder converts
// on all of them together; Shift_JIS's and UTF-8's texts go through iconv.
TEST(RecordFilterTest, MatchesTextsOfPagesDecodedThroughIconvOnEveryThread) {
    const struct {
        const char* page;
        const char* word;  // in the page's bytes
        const char* sought;  // in UTF-8
    } cases[] = {
        {"Shift_JIS", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本
        {"UTF-8", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},              // été
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        TableBuilder builder;
        builder.field("T", 'C', 20);
        for (int i = 0; i < 100000; ++i) {
            // The sought text is the word followed by 3, which needs i % 7 == 0 and i % 10 == 3
            // together: records 63, 133, 203 and so on, every 70th.
            builder.row({std::string(i % 7 == 0 ? c.word : "plain") + std::to_string(i % 10)});
        }
        const BuiltTable table(builder.bytes());
        const Column& text = table->Columns().front();
        const RowFilter filter = *RowFilter::Make(
            *table, {{&text, MatchKind::Contains, std::string(c.sought) + "3"}}, true,
            *FindCodePage(c.page));
        RecordList found;
        EXPECT_EQ(JobEnd::Done, FilterRecords(*table, filter, Always, [&](RecordList batch) {
                      found.insert(found.end(), batch.begin(), batch.end());
                  }));
        RecordList expected;
        for (std::uint32_t i = 0; i < 100000; ++i) {
            if (i % 7 == 0 && i % 10 == 3) {
                expected.push_back(i);
            }
        }
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
}  // namespace tabulon::records
