// A command whose output cannot be written fails with the reason, whatever
// it prints and however it reads the table on the way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>

#include "CliRun.h"
#include "FolderEntries.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Enough rows that every listing outgrows the pieces and buffers its output
// is written in, so a write fails while there is more to write; the header
// counts one record more than it holds, so check has a finding to print.
std::string Rows() {
    TableBuilder table;
    table.field("NAME", 'C', 40).field("N", 'N', 6);
    for (int i = 0; i < 30000; ++i) {
        table.row({"row " + std::to_string(i), std::to_string(i)});
    }
    return table.withRecordCount(30001).bytes();
}

TEST(CliWriteFailureTest, EveryCommandWritingToAFullDiskFailsWithTheReason) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", Rows());
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"info", path},
             {"columns", path},
             {"data", path},
             {"goto", "5", path},
             {"query", "row", path},
             {"--sort", "1", "data", path},
             {"records", path},
             {"records", "--format", "csv", path},
             {"records", "--sort", "NAME", path},
             {"records", "--where", "NAME", "contains", "row", path},
             {"records", "--no-deleted", path},
             {"records", "--no-deleted", "--sort", "N:desc", "--from", "10", path},
             {"check", path},
             {"sql", "SELECT * FROM t", path},
             {"sql", "--schema", path}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliResult result = RunCliWithOutput(arguments, full);
        EXPECT_EQ(result.status, 1);
        // The listings' hint comes first.
        EXPECT_TRUE(EndsWith(result.err, "tabulon-cli: standard output: No space left on device\n"))
            << result.err;
    }
    close(full);
}

// A filesystem of a few pages, mounted for the test where the test may mount
// (as root); none elsewhere.
class SmallFilesystem {
public:
    SmallFilesystem()
        : m_mounted(mount("tabulon-test", m_folder.path().c_str(), "tmpfs", 0, "size=64k") == 0) {}
    ~SmallFilesystem() {
        if (m_mounted) {
            umount2(m_folder.path().c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return m_mounted; }
    const std::string& Path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    bool m_mounted;
};

TEST(CliWriteFailureTest, AnExportFillingTheDiskFailsAndKeepsTheEarlierFile) {
    SmallFilesystem disk;
    if (!disk.Mounted()) {
        GTEST_SKIP() << "needs a tmpfs mounted, which takes root";
    }
    TempFolder folder;
    const std::string path = folder.write("t.dbf", Rows());
    struct Case {
        const char* format;
        const char* message;
    };
    for (const Case& c : {Case{"csv", "ERROR: CSV File couldn't be written.\n"},
                          Case{"html", "ERROR: HTML File couldn't be written.\n"},
                          Case{"xlsx", "ERROR: Excel File couldn't be written.\n"}}) {
        SCOPED_TRACE(c.format);
        const std::string earlier = disk.Path() + "/out";
        std::ofstream(earlier) << "earlier";
        const CliResult result = RunCli({"export", c.format, path, earlier});
        EXPECT_EQ(result.status, 1);
        // The workbook's library tells its own failure first.
        EXPECT_TRUE(EndsWith(result.err, c.message)) << result.err;
        EXPECT_EQ(ReadFileBytes(earlier), "earlier");
        EXPECT_EQ(FolderEntries(disk.Path()), std::set<std::string>{"out"});
    }
}

}  // namespace
}  // namespace tabulon
