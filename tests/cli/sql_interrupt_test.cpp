#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CliRun.h"
#include "SparseTable.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

std::int64_t SizeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_size : 0;
}

// Ctrl+C stops a query that would run for minutes: the rows printed so far
// stay printed, and the command ends as by the signal.
TEST(SqlInterruptTest, CtrlCStopsTheQuery) {
    TempFolder folder;
    const std::string table = WriteSparseTableOfMostRecords(folder);
    ASSERT_FALSE(table.empty());
    const std::string out = folder.path() + "/out";
    const int descriptor = open(out.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    CliProcess process({"sql", "SELECT _recno FROM huge", table, "--format", "jsonl"}, descriptor);
    // Once rows come out, the query runs.
    while (!process.Ended() && SizeOf(out) == 0) {
        usleep(1000);
    }
    ASSERT_FALSE(process.Ended()) << process.Err();
    kill(process.Pid(), SIGINT);
    const int status = process.Wait();
    close(descriptor);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(process.Err(), "tabulon-cli: sql: interrupted\n");
    const std::string printed = ReadFileBytes(out);
    EXPECT_EQ(printed.rfind("{\"columns\":[{\"name\":\"_recno\",\"type\":\"INTEGER\"}]}\n{\"values\":[0]}\n", 0), 0u);
    EXPECT_EQ(printed.back(), '\n');
}

}  // namespace
}  // namespace tabulon
