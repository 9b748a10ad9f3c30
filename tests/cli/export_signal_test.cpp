// An export ended by a signal that asks a program to end leaves the folder as
// it found it: the earlier output as it was, no staging file of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "CliRun.h"
#include "FolderEntries.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

constexpr std::int32_t kRecords = 16'000'000;
constexpr std::uint16_t kRecordLength = 26;

// A table of sixteen million blank records, sparse, so it costs no disk: its
// export takes seconds, far longer than the test takes to stop it.
std::string WriteLongTable(const TempFolder& folder) {
    const std::string header = TableBuilder()
                                   .field("NAME", 'C', kRecordLength - 1)
                                   .withRecordCount(kRecords)
                                   .withoutEndMark()
                                   .bytes();
    const std::string path = folder.write("t.dbf", header);
    truncate(path.c_str(),
             static_cast<off_t>(header.size()) + static_cast<off_t>(kRecords) * kRecordLength);
    return path;
}

// The bytes the process has read: once past its table's header, its output
// is staged and the export is under way.
std::int64_t BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    std::int64_t value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") {
            return value;
        }
    }
    return 0;
}

TEST(ExportSignalTest, AnExportEndedByASignalLeavesOnlyTheEarlierOutput) {
    TempFolder folder;
    const std::string table = WriteLongTable(folder);
    const std::string out = folder.write("out", "earlier");
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    struct Case {
        int signal;
        const char* format;
    };
    for (const Case& c : {Case{SIGINT, "csv"}, Case{SIGTERM, "html"}, Case{SIGHUP, "xlsx"}}) {
        SCOPED_TRACE(strsignal(c.signal));
        CliProcess process({"export", c.format, table, out}, devNull);
        while (!process.Ended() && BytesRead(process.Pid()) < (1 << 20)) {
            usleep(1000);
        }
        ASSERT_FALSE(process.Ended()) << process.Err();
        ASSERT_GT(FolderEntries(folder.path()).size(), 2u) << "no staging file";
        kill(process.Pid(), c.signal);
        const int status = process.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out", "t.dbf"}));
        EXPECT_EQ(ReadFileBytes(out), "earlier");
    }
    close(devNull);
}

}  // namespace
}  // namespace tabulon
