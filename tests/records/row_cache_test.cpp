// The browse window's row cache reads its pages on a thread of its own: a
// row not read yet is none, the owner is told when its page is there, and
// the cache goes at once whatever is being read.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <type_traits>

#include "TableBuilder.h"
#include "TempFolder.h"
#include "records/RowCache.h"

namespace tabulon::records {
namespace {

using namespace test;

// Only the full reading knows a table's columns: a table the classic steps
// loaded would show no rows, so the cache cannot be given one.
static_assert(
    !std::is_constructible_v<RowCache, std::shared_ptr<const ClassicTable>, const CodePageInfo&>);
static_assert(std::is_constructible_v<RowCache, std::shared_ptr<const Table>, const CodePageInfo&>);

// Waits long enough for any page: a guard against a page never told of.
constexpr std::chrono::seconds kAnyPage(30);

// "Петр" in Windows-1251 bytes, then "P" and the record number.
std::shared_ptr<const Table> Numbered(const TempFolder& folder, int records) {
    TableBuilder builder;
    builder.field("NAME", 'C', 10).languageDriver(0);
    builder.row({"\xCF\xE5\xF2\xF0"});
    for (int record = 1; record < records; ++record) {
        builder.row({"P" + std::to_string(record)});
    }
    Result<Table> table = Table::Open(folder.write("t.dbf", builder.bytes()));
    EXPECT_TRUE(table);
    return std::make_shared<const Table>(std::move(*table));
}

// Counts the pages the cache tells of, from its thread.
struct PagesTold {
    std::mutex mutex;
    std::condition_variable told;
    int pages = 0;

    std::function<void()> Callback() {
        return [this] {
            const std::lock_guard<std::mutex> lock(mutex);
            ++pages;
            told.notify_all();
        };
    }
    bool AwaitPages(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return told.wait_for(lock, kAnyPage, [&] { return pages >= count; });
    }
};

const CodePageInfo& CodePageNamed(const char* name) {
    return *FindCodePage(name);
}

TEST(RowCacheTest, ARowNotReadYetIsNoneUntilItsPageIsReadInTheBackground) {
    TempFolder folder;
    PagesTold told;
    RowCache cache(Numbered(folder, 300), CodePageNamed("Windows-1252"));
    cache.OnPageRead(told.Callback());
    for (const std::int64_t record : {200, 0}) {
        SCOPED_TRACE(record);
        EXPECT_EQ(cache.Row(record), nullptr);
    }
    ASSERT_TRUE(told.AwaitPages(2));
    const BrowseRow* row = cache.Row(200);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->record, 200);
    EXPECT_EQ(row->cells.front().text, "P200");
    // Past the records the file holds there is nothing to read.
    EXPECT_EQ(cache.Row(300), nullptr);
    EXPECT_EQ(cache.Row(-1), nullptr);
}

TEST(RowCacheTest, RowsOnScreenAreWaitedForAndReadInTheCodePageShown) {
    TempFolder folder;
    RowCache cache(Numbered(folder, 300), CodePageNamed("Windows-1252"));
    cache.ShowRows({0, 299}, kAnyPage);
    ASSERT_NE(cache.Row(299), nullptr);
    ASSERT_NE(cache.Row(0), nullptr);
    EXPECT_EQ(cache.Row(0)->cells.front().text, "\xC3\x8F\xC3\xA5\xC3\xB2\xC3\xB0");

    // Rows read before are gone with their code page.
    cache.UseCodePage(CodePageNamed("Windows-1251"));
    EXPECT_EQ(cache.Row(0), nullptr);
    cache.ShowRows({0}, kAnyPage);
    ASSERT_NE(cache.Row(0), nullptr);
    EXPECT_EQ(cache.Row(0)->cells.front().text, "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80");
}

// The thread holds the table: the cache, and the last other owner of the
// table, go while pages are still asked for and read.
TEST(RowCacheTest, TheCacheGoesAtOnceWhilePagesAreRead) {
    TempFolder folder;
    Numbered(folder, 5000);
    for (int round = 0; round < 20; ++round) {
        Result<Table> table = Table::Open(folder.path() + "/t.dbf");
        ASSERT_TRUE(table);
        RowCache cache(std::make_shared<const Table>(std::move(*table)),
                       CodePageNamed("Windows-1252"));
        std::vector<std::int64_t> records;
        for (std::int64_t record = 0; record < 5000; record += RowCache::kRowsPerPage) {
            records.push_back(record);
        }
        cache.ShowRows(records, std::chrono::milliseconds(0));
    }
}

}  // namespace
}  // namespace tabulon::records
