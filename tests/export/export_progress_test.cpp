// A long export reports its progress and can be stopped: a stopped export
// leaves an earlier file as it was, nothing of its own behind and no message.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FolderEntries.h"
#include "RecordingProgress.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "export/ExportRun.h"
#include "export/ExportWriters.h"

namespace tabulon {
namespace {

using namespace test;

struct Writer {
    const char* name;
    writers::ExportWriter write;
    // The workbook records when it was made, so two runs differ in their bytes.
    bool sameBytesEachRun;
};

const Writer kWriters[] = {
    {"Html", writers::ExportToHtml, true},
    {"Csv", writers::ExportToCsv, true},
    {"Excel", writers::ExportToExcel, false},
};

constexpr std::int32_t kRecords = 1000;
const char kEarlier[] = "an earlier export\n";

std::string ManyRecords() {
    TableBuilder builder;
    builder.field("NAME", 'C', 12).field("N", 'N', 6);
    for (std::int32_t i = 0; i < kRecords; ++i) {
        builder.row({"name " + std::to_string(i), std::to_string(i)});
    }
    return builder.bytes();
}

class ExportProgressTest : public testing::TestWithParam<Writer> {};

TEST_P(ExportProgressTest, HearsEveryIntervalOfRecordsReadAndChangesNothingWritten) {
    TempFolder folder;
    const std::string table = folder.write("t.dbf", ManyRecords());
    RecordingReporter reporter;
    ASSERT_TRUE(GetParam().write(table, folder.path() + "/plain", reporter, {}));

    RecordingProgress progress;
    EXPECT_TRUE(GetParam().write(
        table, folder.path() + "/watched", reporter,
        writers::ExportOptions(writers::RowSelection::AllRows(), nullptr, progress.Told())));
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (std::int32_t read = 0; read < kRecords; read += writers::kProgressInterval) {
        expected.emplace_back(read, kRecords);
    }
    expected.emplace_back(kRecords, kRecords);
    EXPECT_EQ(progress.reports, expected);
    EXPECT_TRUE(reporter.messages.empty());
    if (GetParam().sameBytesEachRun) {
        EXPECT_EQ(ReadFileBytes(folder.path() + "/watched"),
                  ReadFileBytes(folder.path() + "/plain"));
    }
}

TEST_P(ExportProgressTest, AStopLeavesTheEarlierFileAndNothingElse) {
    // At the first report, part way, and at the last, once everything is written.
    const std::size_t lastReport =
        (kRecords + writers::kProgressInterval - 1) / writers::kProgressInterval + 1;
    for (const std::size_t stopAt : {std::size_t{1}, std::size_t{3}, lastReport}) {
        SCOPED_TRACE(stopAt);
        TempFolder folder;
        const std::string tableBytes = ManyRecords();
        const std::string table = folder.write("t.dbf", tableBytes);
        const std::string out = folder.write("out", kEarlier);
        RecordingReporter reporter;
        RecordingProgress progress(stopAt);
        EXPECT_FALSE(GetParam().write(
            table, out, reporter,
            writers::ExportOptions(writers::RowSelection::AllRows(), nullptr, progress.Told())));
        EXPECT_EQ(progress.reports.size(), stopAt);
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(reporter.waitDepth, 0);
        EXPECT_EQ(ReadFileBytes(out), kEarlier);
        EXPECT_EQ(ReadFileBytes(table), tableBytes);
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out", "t.dbf"}));
    }
}

INSTANTIATE_TEST_SUITE_P(EachWriter, ExportProgressTest, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tabulon
