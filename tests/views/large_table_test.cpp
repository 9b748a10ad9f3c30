// A table past 4 GiB, as a sparse file: its header, a hole that reads as
// zero bytes, and its last records written past the 4 GiB mark.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "GridContents.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "views/GotoRecord.h"

namespace tabulon {
namespace {

using namespace test;

constexpr std::int64_t kRecords = 45'000'000;
constexpr std::int64_t kRecordLength = 100;  // the flag, ID of 9, NAME of 90
constexpr std::int64_t kRecordsAt = 32 + 2 * 32 + 1;
constexpr std::int64_t kWrittenFrom = kRecords - 30;

std::string Id(std::int64_t record) {
    char id[16];
    std::snprintf(id, sizeof id, "%9lld", static_cast<long long>(record));
    return id;
}

// Whether a file in folder grows by a hole without taking its space on disk.
bool HoldsSparseFiles(const std::string& folder) {
    const std::string probe = folder + "/probe";
    const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    struct stat status {};
    const bool sparse = descriptor >= 0 && ftruncate(descriptor, 64 << 20) == 0 &&
                        fstat(descriptor, &status) == 0 && status.st_blocks == 0;
    if (descriptor >= 0) {
        close(descriptor);
    }
    unlink(probe.c_str());
    return sparse;
}

// The header, then a hole up to the last 30 records, which hold their number
// and a name; the end-of-file mark after them.
bool WriteSparseTable(const std::string& path) {
    const std::string header = TableBuilder()
                                   .field("ID", 'C', 9)
                                   .field("NAME", 'C', 90)
                                   .withRecordCount(static_cast<std::int32_t>(kRecords))
                                   .withoutEndMark()
                                   .bytes();
    std::string tail;
    for (std::int64_t record = kWrittenFrom; record < kRecords; ++record) {
        std::string name = "record " + std::to_string(record);
        name.resize(90, ' ');
        tail += " " + Id(record) + name;
    }
    tail += '\x1A';
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written =
        descriptor >= 0 &&
        pwrite(descriptor, header.data(), header.size(), 0) ==
            static_cast<ssize_t>(header.size()) &&
        ftruncate(descriptor, kRecordsAt + kRecords * kRecordLength + 1) == 0 &&
        pwrite(descriptor, tail.data(), tail.size(), kRecordsAt + kWrittenFrom * kRecordLength) ==
            static_cast<ssize_t>(tail.size());
    if (descriptor >= 0) {
        close(descriptor);
    }
    return written;
}

TEST(LargeTableTest, GotoNearTheEndOfA45GbTableListsTheRecordsThere) {
    TempFolder folder;
    if (!HoldsSparseFiles(folder.path())) {
        GTEST_SKIP() << "the temporary folder's file system holds no sparse files";
    }
    const std::string path = folder.path() + "/large.dbf";
    ASSERT_TRUE(WriteSparseTable(path));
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
            std::string name = "record " + std::to_string(record);
            name.resize(90, ' ');
            expected.push_back({label, Id(record), name});
        }
    }
    EXPECT_EQ(Cells(grid), expected);
    EXPECT_TRUE(reporter.messages.empty());

    Grid last;
    ASSERT_TRUE(ListRecordsFrom(last, path, static_cast<std::int32_t>(kRecords - 1), reporter));
    ASSERT_EQ(last.RowCount(), 1);
    EXPECT_EQ(last.GetItemText(0, 1), Id(kRecords - 1));
}

}  // namespace
}  // namespace tabulon
