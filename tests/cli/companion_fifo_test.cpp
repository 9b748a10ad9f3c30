// A named pipe where a table's memo file or .cpg file would be is passed
// over as no file, by the reading, records and check alike: opening it
// would wait for a writer that never comes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CliRun.h"
#include "MemoFileBuilder.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/Table.h"

namespace tabulon {
namespace {

using namespace test;
using Form = MemoFileBuilder::Form;

// Should the reading still block on a pipe, a writer opens it once the
// deadline has passed, so the open goes on and the test fails instead of
// hanging.
class PipeRelease {
public:
    // The thread starts in the initializer list and uses the lock, the condition variable and both
    // flags at once, so m_thread has to stay the last member declared: members are initialized in
    // declaration order.
    explicit PipeRelease(std::vector<std::string> pipes)
        : m_pipes(std::move(pipes)), m_thread([this] { Watch(); }) {}
    // The inner block gives up the lock before the join. Watch needs the lock to come back from
    // its wait, so joining while holding it would deadlock.
    ~PipeRelease() {
        {
            std::lock_guard<std::mutex> held(m_lock);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    bool Released() {
        std::lock_guard<std::mutex> held(m_lock);
        return m_released;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> held(m_lock);
        // Returns true as soon as the destructor sets m_done, so a test that finishes within ten
        // seconds never has its pipes touched.
        if (m_wake.wait_for(held, std::chrono::seconds(10), [this] { return m_done; })) {
            return;
        }
        while (!m_done) {
            for (const std::string& pipe : m_pipes) {
                // A non-blocking open for writing fails on a pipe that nobody has open for
                // reading, so success means a reader is there. Closing the writer again then gives
                // that reader end of file instead of another wait.
                const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    m_released = true;
                    close(writer);
                }
            }
            // Goes round every 50 ms because a later step may open a pipe again. The wait gives up
            // the lock meanwhile, which lets Released and the destructor in.
            m_wake.wait_for(held, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    }

    std::vector<std::string> m_pipes;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_released = false;
    std::thread m_thread;
};

// Right-aligns the block number in the ten bytes of the NOTE field: block 1 becomes nine spaces
// and "1". The largest 32-bit number has exactly ten digits, so the subtraction cannot go below
// zero.
std::string Pointer(std::uint32_t block) {
    const std::string digits = std::to_string(block);
    return std::string(10 - digits.size(), ' ') + digits;
}

struct PipeCase {
    const char* name;
    const char* pipe;     // beside t.dbf
    const char* regular;  // a memo file in another letter case, or none
};

TEST(CompanionFifoTest, APipeBesideTheTableIsNoMemoFileNorCodePageFile) {
    const PipeCase cases[] = {
        {"memo file under the table's name", "t.dbt", nullptr},
        {"memo file in another letter case", "T.DBT", nullptr},
        {"memo file beside a regular one in another case", "t.dbt", "T.Dbt"},
        {"code page file", "t.cpg", nullptr},
        {"code page file in capitals", "t.CPG", nullptr},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MemoFileBuilder memo(Form::DBase3);
        // The pointer names a real block of the built memo file in every case, so an unreadable
        // memo can only come from the file not being found.
        const std::uint32_t block = memo.memo("noted");
        const std::string path = folder.write("t.dbf", TableBuilder()
                                                           .version(0x83)
                                                           .languageDriver(0x26)
                                                           .field("NOTE", 'M', 10)
                                                           .row({Pointer(block)})
                                                           .bytes());
        const std::string pipe = folder.path() + "/" + c.pipe;
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        if (c.regular) {
            folder.write(c.regular, memo.bytes());
        }
        const bool memoPipe = std::string(c.pipe).find(".cpg") == std::string::npos &&
                              std::string(c.pipe).find(".CPG") == std::string::npos;
        // A memo is expected unless a pipe stands in the memo file's place with no regular file
        // beside it. The pipe t.dbt alone gives false, t.dbt with T.Dbt gives true, and t.cpg
        // gives true because a regular t.dbt is written below.
        const bool memoFound = !memoPipe || c.regular;
        if (!memoPipe) {
            folder.write("t.dbt", memo.bytes());
        }

        // Has to be running before the first open of the table. Declared after folder, it is
        // destroyed first, so its thread has ended before the folder goes.
        PipeRelease release({pipe});
        Result<Table> table = Table::Open(path);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Memo() != nullptr, memoFound);
        const CodePage codePage = table->DetectCodePage();
        // With the .cpg pipe passed over, the code page comes from the language driver byte 0x26
        // in the header, which stands for 866.
        EXPECT_EQ(codePage.source, CodePageSource::TableHeader);
        EXPECT_STREQ(codePage.info->label, "866");

        const CliResult records = RunCli({"records", path});
        EXPECT_EQ(records.status, 0);
        EXPECT_NE(records.out.find(memoFound ? "\"noted\"" : "{\"unreadable\":"), std::string::npos)
            << records.out;
        const CliResult check = RunCli({"check", path});
        // A missing memo file is a finding for check, hence status 1, while records still succeeds
        // and marks the value as unreadable.
        EXPECT_EQ(check.status, memoFound ? 0 : 1);
        EXPECT_EQ(check.out.find("memo-missing") != std::string::npos, !memoFound) << check.out;
        EXPECT_FALSE(release.Released());
    }
}

}  // namespace
}  // namespace tabulon
