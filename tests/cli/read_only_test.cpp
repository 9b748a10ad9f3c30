/*
 * Runs the command-line tool while inotify watches the files and folders it touches, then checks
 * the events the kernel reported. The first test watches a table and its memo file through a list
 * of commands, draining the events after each, and at the end compares bytes and modification
 * times with those taken at the start. The second watches two folders during one large SQL query
 * and counts the files created in each. In both, the watches must be in place before the command
 * runs and after the test's own file work.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "CliRun.h"
#include "MemoFileBuilder.h"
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

// What befell each of two watched files since the last call.
std::pair<Opens, Opens> CollectEvents(int watcher, int first, int second) {
    std::pair<Opens, Opens> both;
    // Events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    // The watcher is non-blocking: once the queue is empty, read returns -1 and the loop ends
    // instead of waiting.
    for (ssize_t length; (length = read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            Opens& opens = event->wd == first ? both.first : both.second;
            // An event of neither watch, such as a queue overflow with its descriptor of -1, is
            // counted under second but fails the test here.
            EXPECT_TRUE(event->wd == first || event->wd == second);
            opens.forReading += (event->mask & IN_CLOSE_NOWRITE) != 0;
            opens.forWriting += (event->mask & IN_CLOSE_WRITE) != 0;
            opens.changes += (event->mask & (IN_MODIFY | IN_ATTRIB)) != 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return both;
}

struct Watched {
    std::string path;
    std::string bytes;
    struct stat status {};
    int watch = -1;
};

// Every command, every export and every query opens the table and its memo
// file for reading only and leaves their bytes and modification times as
// they were.
TEST(ReadOnlyTest, NoCommandWritesTheTableOrItsMemoFile) {
    TempFolder folder;
    MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
    // The memo's number goes into the ten-character NOTE field right-aligned: a one-digit number
    // gets nine spaces before it.
    const std::string note = std::to_string(memo.memo("likes tea"));
    const std::string table = folder.write("people.dbf",
                                           TableBuilder()
                                               .version(0x83)
                                               .field("NAME", 'C', 8)
                                               .field("AGE", 'N', 3)
                                               .field("NOTE", 'M', 10)
                                               .row({"Ann", " 42", std::string(10 - note.size(), ' ') + note})
                                               .deletedRow({"Bob", "  7", std::string(10, ' ')})
                                               .bytes());
    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    Watched files[2];
    files[0].path = table;
    files[1].path = folder.write("people.dbt", memo.bytes());
    for (Watched& file : files) {
        file.bytes = ReadFileBytes(file.path);
        ASSERT_EQ(stat(file.path.c_str(), &file.status), 0);
        // Added after the baseline is read, or the test's own opening and closing of the file
        // would count as a command's reading.
        file.watch = inotify_add_watch(watcher, file.path.c_str(),
                                       IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB);
        ASSERT_GE(file.watch, 0);
    }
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
        {"records", table},
        {"records", "--where", "NOTE", "contains", "tea", "--sort", "NAME", table},
        {"check", table},
        {"sql", "SELECT * FROM people", table},
        {"sql", "SELECT NAME FROM people WHERE _recno = 1", folder.path(), "--with-deleted"},
        {"sql", "--schema", folder.path()},
    };
    // Read after each command: the kernel folds a repeated event into the one
    // still unread.
    int memoReadings = 0;
    for (const std::vector<std::string>& command : commands) {
        const CliResult result = RunCli(command);
        EXPECT_EQ(result.status, 0) << command[0] << ": " << result.err;
        // Inside the loop these names hide the table's path and the memo builder; the commands
        // already hold their own copies of the path.
        const auto [table, memo] = CollectEvents(watcher, files[0].watch, files[1].watch);
        // Commands that need no memo value need not open the memo file.
        EXPECT_GE(table.forReading, 1) << command[0];
        memoReadings += memo.forReading;
        for (const Opens& opens : {table, memo}) {
            EXPECT_EQ(opens.forWriting, 0) << command[0];
            EXPECT_EQ(opens.changes, 0) << command[0];
        }
    }
    // Without this, the checks on the memo file would also pass if no command had opened it.
    EXPECT_GE(memoReadings, 5);
    close(watcher);

    for (const Watched& file : files) {
        EXPECT_EQ(ReadFileBytes(file.path), file.bytes) << file.path;
        struct stat after {};
        ASSERT_EQ(stat(file.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mtim.tv_sec, file.status.st_mtim.tv_sec) << file.path;
        // Seconds alone would miss a rewrite within the same second. Access times are not
        // compared, since reading may change them.
        EXPECT_EQ(after.st_mtim.tv_nsec, file.status.st_mtim.tv_nsec) << file.path;
    }
}

// The files SQLite makes for itself, such as a sort's spill, go to the
// temporary folder, never beside the tables.
TEST(ReadOnlyTest, SqlKeepsItsOwnFilesInTheTemporaryFolder) {
    TempFolder folder;
    TableBuilder builder;
    builder.field("T", 'C', 40);
    std::string text(40, 'a');
    for (int i = 0; i < 200000; ++i) {
        // Writes the six decimal digits of i as letters at positions 0, 7, 14, 21, 28 and 35.
        // Multiplying by 7 keeps the ten digits distinct modulo 10, so no two rows share a text
        // and grouping keeps 200,000 groups. For i = 12 the letters are e, i, c, d, e, f.
        for (int at = 0, rest = i; at < 6; ++at, rest /= 10) {
            text[std::size_t(at * 7)] = char('a' + (rest * 7 + at) % 10);
        }
        builder.row({text});
    }
    folder.write("t.dbf", builder.bytes());
    TempFolder temporary;
    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    // Watching starts after t.dbf is written, so that file is not counted. An event remains even
    // for a file removed before the command ends, which a later folder listing would miss.
    const int tables = inotify_add_watch(watcher, folder.path().c_str(), IN_CREATE);
    const int spills = inotify_add_watch(watcher, temporary.path().c_str(), IN_CREATE);
    ASSERT_GE(tables, 0);
    ASSERT_GE(spills, 0);

    const char* given = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the pointer from getenv. An unset variable stays
    // distinct from an empty one, so it can be unset again afterwards.
    const std::optional<std::string> before = given ? std::optional<std::string>(given) : std::nullopt;
    setenv("TMPDIR", temporary.path().c_str(), 1);
    // Grouping 8 MB of texts spills the sort past SQLite's cache.
    const CliResult result =
        RunCli({"sql", "SELECT T, COUNT(*) FROM t GROUP BY T ORDER BY 2 DESC, 1 LIMIT 1", folder.path()});
    before ? setenv("TMPDIR", before->c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_EQ(result.status, 0) << result.err;

    int made[2] = {0, 0};
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            ++made[event->wd == tables ? 0 : 1];
            // Events from a watched folder carry the file's name after the fixed part; a step
            // without len would land inside that name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watcher);
    EXPECT_EQ(made[0], 0);
    // At least one spill must have happened, or the zero for the tables' folder would prove
    // nothing.
    EXPECT_GE(made[1], 1);
}

}  // namespace
}  // namespace tabulon
