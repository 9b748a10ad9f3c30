#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "FolderEntries.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "export/ExportWriters.h"

namespace tabulon {
namespace {

using namespace test;

struct Writer {
    const char* name;
    writers::ExportWriter write;
    const char* notCreated;
    const char* notWritten;
};

const Writer kWriters[] = {
    {"Html", writers::ExportToHtml, "ERROR: HTML File couldn't be created.",
     "ERROR: HTML File couldn't be written."},
    {"Csv", writers::ExportToCsv, "ERROR: CSV File couldn't be created.",
     "ERROR: CSV File couldn't be written."},
    {"Excel", writers::ExportToExcel, "ERROR: Excel File couldn't be created.",
     "ERROR: Excel File couldn't be written."},
};

const char kEarlier[] = "an earlier export\n";

TableBuilder TwoFields() {
    return TableBuilder().field("NAME", 'C', 10).field("AGE", 'N', 3).row({"Ann", " 42"});
}

// Where a run goes wrong. The table and the output are set up in a folder
// that holds an earlier export at "out"; message is the one the run shows,
// null standing for the writer's own output message.
struct Failure {
    const char* name;
    std::function<std::string(const TempFolder&)> tablePath;
    std::function<std::string(const TempFolder&)> outputPath;
    const char* message;
};

std::string GoodTable(const TempFolder& folder) {
    return folder.write("t.dbf", TwoFields().bytes());
}
std::string Earlier(const TempFolder& folder) {
    return folder.path() + "/out";
}
std::string MissingFolder(const TempFolder& folder) {
    return folder.path() + "/missing/out";
}

std::function<std::string(const TempFolder&)> Table(std::string bytes) {
    return [bytes](const TempFolder& folder) { return folder.write("t.dbf", bytes); };
}

const Failure kFailures[] = {
    {"NoTablePath", [](const TempFolder&) { return std::string(); }, Earlier,
     "You must select a dBase file name first,\n click on Open DB icon."},
    {"NoTablePathBeforeOutputCheck", [](const TempFolder&) { return std::string(); }, MissingFolder,
     "You must select a dBase file name first,\n click on Open DB icon."},
    {"TableCannotOpen", [](const TempFolder& f) { return f.path() + "/none.dbf"; }, Earlier,
     "ERROR: File couldn't be opened."},
    {"TableCannotOpenBeforeOutputCheck", [](const TempFolder& f) { return f.path() + "/none.dbf"; },
     MissingFolder, "ERROR: File couldn't be opened."},
    {"OutputFolderMissing", GoodTable, MissingFolder, nullptr},
    {"OutputIsAFolder", GoodTable, [](const TempFolder& f) { return f.path() + "/"; }, nullptr},
    {"OutputIsTheTable", GoodTable, [](const TempFolder& f) { return f.path() + "/t.dbf"; },
     nullptr},
    {"OutputIsALinkToTheTable", GoodTable,
     [](const TempFolder& f) {
         std::filesystem::create_hard_link(f.path() + "/t.dbf", f.path() + "/link.dbf");
         return f.path() + "/link.dbf";
     },
     nullptr},
    {"OutputCheckBeforeHeader", Table(""), MissingFolder, nullptr},
    {"HeaderAtEndOfFile", Table(""), Earlier, "Unexpected end of database file.\n"},
    {"Version", Table(TwoFields().version(0x8B).bytes()), Earlier,
     "The version of dBASE may not be compatable."},
    {"DescriptorArray", Table(TwoFields().withHeaderLength(20).bytes()), Earlier,
     "Couldn't allocate memory for the column definations."},
    {"DescriptorsCutShort", Table(TwoFields().truncatedAt(32 + 40).bytes()), Earlier,
     "ERROR: Unexpected end of file (Column definations)."},
};

class ExportFailureTest : public testing::TestWithParam<std::tuple<Writer, Failure>> {};

TEST_P(ExportFailureTest, ShowsOneMessageAndLeavesTheEarlierFile) {
    const auto& [writer, failure] = GetParam();
    TempFolder folder;
    folder.write("out", kEarlier);
    const std::string table = failure.tablePath(folder);
    const std::string output = failure.outputPath(folder);
    const std::string tableBytes = ReadFileBytes(table);
    const std::set<std::string> before = FolderEntries(folder.path());
    RecordingReporter reporter;
    EXPECT_FALSE(writer.write(table, output, reporter, writers::RowSelection::AllRows()));
    EXPECT_EQ(reporter.messages,
              std::vector<std::string>{failure.message ? failure.message : writer.notCreated});
    EXPECT_EQ(reporter.messagesUnderWaitCursor, std::vector<bool>{true});
    EXPECT_EQ(reporter.waitDepth, 0);
    EXPECT_EQ(ReadFileBytes(folder.path() + "/out"), kEarlier);
    EXPECT_EQ(ReadFileBytes(table), tableBytes);
    EXPECT_EQ(FolderEntries(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(InRunOrder, ExportFailureTest,
                         testing::Combine(testing::ValuesIn(kWriters),
                                          testing::ValuesIn(kFailures)),
                         [](const testing::TestParamInfo<std::tuple<Writer, Failure>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

class ExportResultTest : public testing::TestWithParam<Writer> {};

// A file-size limit makes the writes fail part way, as a full disk does.
TEST_P(ExportResultTest, WriteFailureLeavesTheEarlierFile) {
    TempFolder folder;
    TableBuilder big = TableBuilder().field("TEXT", 'C', 60).field("N", 'N', 8);
    for (int i = 0; i < 2000; ++i) {
        big.row({"row " + std::to_string(i * 7919 % 10007), std::to_string(i)});
    }
    const std::string table = folder.write("t.dbf", big.bytes());
    folder.write("out", kEarlier);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RecordingReporter reporter;
    const bool exported =
        GetParam().write(table, folder.path() + "/out", reporter, writers::RowSelection::AllRows());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(exported);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{GetParam().notWritten});
    EXPECT_EQ(reporter.waitDepth, 0);
    EXPECT_EQ(ReadFileBytes(folder.path() + "/out"), kEarlier);
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out", "t.dbf"}));
}

TEST_P(ExportResultTest, SuccessReplacesTheEarlierFileWithACreatedFilesPermissions) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
        SCOPED_TRACE(mask);
        TempFolder folder;
        const std::string table = folder.write("t.dbf", TwoFields().bytes());
        const std::string out = folder.write("out", kEarlier);
        const mode_t savedMask = umask(mask);
        RecordingReporter reporter;
        const bool exported =
            GetParam().write(table, out, reporter, writers::RowSelection::AllRows());
        umask(savedMask);

        EXPECT_TRUE(exported);
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_NE(ReadFileBytes(out), kEarlier);
        struct stat status {};
        ASSERT_EQ(stat(out.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out", "t.dbf"}));
    }
}

INSTANTIATE_TEST_SUITE_P(EachWriter, ExportResultTest, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tabulon
