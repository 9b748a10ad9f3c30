// A table past 4 GiB, as a sparse file: its header, a hole that reads as
// zero bytes, and its last records written past the 4 GiB mark.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "SparseTable.h"
#include "TempFolder.h"
#include "views/GotoRecord.h"

namespace tabulon {
namespace {

using namespace test;

constexpr std::int64_t kRecords = kLargeRecords;
constexpr std::int64_t kWrittenFrom = kLargeWrittenFrom;

TEST(LargeTableTest, GotoNearTheEndOfA45GbTableListsTheRecordsThere) {
    TempFolder folder;
    if (!HoldsSparseFiles(folder.path())) {
        GTEST_SKIP() << "the temporary folder's file system holds no sparse files";
    }
    const std::string path = folder.path() + "/large.dbf";
    ASSERT_TRUE(WriteLargeSparseTable(path));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    ASSERT_GT(status.st_size, std::int64_t{4} << 30);

    // From ten records of the hole, blank, into the records written.
    const std::int32_t target = static_cast<std::int32_t>(kWrittenFrom - 10);
    Grid grid;
    RecordingReporter reporter;
    ASSERT_TRUE(ListRecordsFrom(grid, path, target, reporter));
    Rows expected;
    for (std::int64_t record = target + 24; record >= target; --record) {
        const std::string label = std::to_string(record);
        if (record < kWrittenFrom) {
            expected.push_back({label, "", ""});
        } else {
            expected.push_back({label, LargeTableId(record), LargeTableName(record)});
        }
    }
    EXPECT_EQ(Cells(grid), expected);
    EXPECT_TRUE(reporter.messages.empty());

    Grid last;
    ASSERT_TRUE(ListRecordsFrom(last, path, static_cast<std::int32_t>(kRecords - 1), reporter));
    ASSERT_EQ(last.RowCount(), 1);
    EXPECT_EQ(last.GetItemText(0, 1), LargeTableId(kRecords - 1));
}

}  // namespace
}  // namespace tabulon
