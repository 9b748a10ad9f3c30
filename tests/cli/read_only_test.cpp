#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CliRun.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

struct Opens {
    int forReading = 0;
    int forWriting = 0;  // a close after an open for writing, whether or not it wrote
    int changes = 0;     // content or attributes changed
};

Opens CollectEvents(int watcher) {
    Opens opens;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            opens.forReading += (event->mask & IN_CLOSE_NOWRITE) != 0;
            opens.forWriting += (event->mask & IN_CLOSE_WRITE) != 0;
            opens.changes += (event->mask & (IN_MODIFY | IN_ATTRIB)) != 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return opens;
}

// Every command, every export and every query opens the table for reading only and leaves
// its bytes and its modification time as they were.
TEST(ReadOnlyTest, NoCommandWritesTheTable) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", TableBuilder()
                                                             .field("NAME", 'C', 8)
                                                             .field("AGE", 'N', 3)
                                                             .row({"Ann", " 42"})
                                                             .deletedRow({"Bob", "  7"})
                                                             .bytes());
    const std::string before = ReadFileBytes(table);
    struct stat original {};
    ASSERT_EQ(stat(table.c_str(), &original), 0);

    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, table.c_str(),
                                IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB),
              0);
    TempFolder out;
    const std::vector<std::vector<std::string>> commands = {
        {"info", table},
        {"columns", table},
        {"data", table},
        {"--sort", "1", "data", table},
        {"goto", "1", table},
        {"query", "ann", table},
        {"export", "html", table, out.path() + "/t.htm"},
        {"export", "csv", table, out.path() + "/t.csv"},
        {"export", "xlsx", table, out.path() + "/t.xlsx"},
        {"sql", "SELECT * FROM people", table},
        {"sql", "SELECT NAME FROM people WHERE _recno = 1", folder.path(), "--with-deleted"},
    };
    // Read after each command: the kernel folds a repeated event into the one
    // still unread.
    for (const std::vector<std::string>& command : commands) {
        EXPECT_EQ(RunCli(command).status, 0) << command[0];
        const Opens opens = CollectEvents(watcher);
        EXPECT_GE(opens.forReading, 1) << command[0];
        EXPECT_EQ(opens.forWriting, 0) << command[0];
        EXPECT_EQ(opens.changes, 0) << command[0];
    }
    close(watcher);

    EXPECT_EQ(ReadFileBytes(table), before);
    struct stat after {};
    ASSERT_EQ(stat(table.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, original.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
}

}  // namespace
}  // namespace tabulon
