// A look at a table's file reads its header afresh: what a writing program
// did to the file since the look before is told apart by its count, size,
// time and inode, as the browse window needs it to show the table again.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "TableBuilder.h"
#include "TempFolder.h"
#include "WritingProgram.h"
#include "records/TableChange.h"

namespace tabulon::records {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Three records of one 4-byte field: records of 5 bytes.
std::string ThreeRecords() {
    // The header takes 32 bytes, one 32-byte field descriptor and an end byte, 65 in all; three
    // records add 15 bytes and a closing byte makes 81. The offsets and sizes in the tests below
    // rest on these numbers.
    return TableBuilder().field("CODE", 'C', 4).row({"A1"}).row({"B2"}).row({"C3"}).bytes();
}

// Raw record bytes: a blank deletion flag and the 4 bytes of CODE, twice, so 10 bytes in all.
const std::string kTwoRecords = " D4   E5  ";

TEST(LookAtFileTest, ReadsTheHeaderAfreshAndWhatTheFileIsNow) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", ThreeRecords());
    FileLook look = LookAtFile(path);
    ASSERT_TRUE(look.present);
    EXPECT_EQ(look.recordCount, 3);
    EXPECT_EQ(look.recordLength, 5);
    EXPECT_EQ(look.headerLength, 32 + 32 + 1);
    EXPECT_EQ(look.size, 65 + 15 + 1);
    EXPECT_EQ(look.WholeRecords(), 3);
    EXPECT_EQ(look.identity, *IdentityOfPath(path));
    EXPECT_GT(look.modifiedNs, 0);

    WritingProgram(path).Append(kTwoRecords);
    look = LookAtFile(path);
    // Written but not yet counted: the header's count holds.
    EXPECT_EQ(look.size, 65 + 25 + 1);
    // WholeRecords keeps to the header's count even when the bytes hold more: 25 bytes have room
    // for five records, yet the answer stays 3 until the count is raised.
    EXPECT_EQ(look.WholeRecords(), 3);
    WritingProgram(path).RaiseCount(2);
    EXPECT_EQ(LookAtFile(path).recordCount, 5);
    EXPECT_EQ(LookAtFile(path).WholeRecords(), 5);

    EXPECT_FALSE(LookAtFile(folder.path() + "/none.dbf").present);
    EXPECT_FALSE(LookAtFile(folder.write("short.dbf", std::string(11, '\x03'))).present);
}

TEST(CompareLooksTest, TellsWhatBecameOfTheFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const TempFolder& folder)> change;
        TableChange expected;
    };
    // Three records are shown in each case. Cutting at 65 + 12 leaves 12 / 5 = 2 whole records
    // though the header still says 3, and lowering the count to 2 leaves the bytes of three; both
    // are CutShort, as the smaller number falls below what was shown.
    const Case cases[] = {
        {"nothing done", [](const std::string&, const TempFolder&) {}, TableChange::Unchanged},
        {"records appended and counted",
         [](const std::string& path, const TempFolder&) {
             const WritingProgram writer(path);
             writer.Append(kTwoRecords);
             writer.RaiseCount(2);
         },
         TableChange::Appended},
        {"records appended, not yet counted",
         [](const std::string& path, const TempFolder&) {
             // The size grows from 81 to 91, but with the count still at 3 there is no new record
             // to show, so this is no append.
             WritingProgram(path).Append(kTwoRecords);
         },
         TableChange::ChangedInPlace},
        {"the count raised before the records are written",
         [](const std::string& path, const TempFolder&) { WritingProgram(path).RaiseCount(2); },
         TableChange::ChangedInPlace},
        {"a record written over, the time moved on",
         [](const std::string& path, const TempFolder&) {
             const WritingProgram writer(path);
             writer.Write(" Z9  ", writer.RecordOffset(1));
             // Count and size stay the same here, so the time must tell. It is set outright
             // because a write this soon after the first look might not move it visibly.
             SetModifiedFromNow(path, 5);
         },
         TableChange::ChangedInPlace},
        {"a record written over, the time set back",
         [](const std::string& path, const TempFolder&) {
             WritingProgram(path).Write(" Z9  ", 65 + 5);
             // A changed time counts in either direction; a test for a later time alone would miss
             // this.
             SetModifiedFromNow(path, -3600);
         },
         TableChange::ChangedInPlace},
        {"the file cut within the last record",
         [](const std::string& path, const TempFolder&) { WritingProgram(path).CutAt(65 + 12); },
         TableChange::CutShort},
        {"the count lowered",
         [](const std::string& path, const TempFolder&) { WritingProgram(path).SetCount(2); },
         TableChange::CutShort},
        {"another file renamed over it",
         [](const std::string& path, const TempFolder& folder) {
             // Bytes, count and size equal the old file's, so the identity is what makes this
             // Replaced.
             std::filesystem::rename(folder.write("new.dbf", ThreeRecords()), path);
         },
         TableChange::Replaced},
        {"rewritten in place with other fields",
         [](const std::string& path, const TempFolder&) {
             const std::string other =
                 TableBuilder().field("CODE", 'C', 4).field("N", 'N', 3).row({"A1", "1"}).bytes();
             // Writing in place keeps the inode, so the layout must tell: the header grows from 65
             // to 97 bytes and a record from 5 to 8. The 106 new bytes cover all 81 old ones.
             WritingProgram(path).Write(other, 0);
         },
         TableChange::Replaced},
        {"deleted", [](const std::string& path, const TempFolder&) { std::remove(path.c_str()); },
         TableChange::Gone},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TempFolder folder;
        const std::string path = folder.write("t.dbf", ThreeRecords());
        const FileLook before = LookAtFile(path);
        test.change(path, folder);
        EXPECT_EQ(CompareLooks(before, LookAtFile(path), before.WholeRecords()), test.expected);
    }
}

// What the window shows was read at its open: records added between that
// and the look it compares with are still new to it.
TEST(CompareLooksTest, CountsAgainstTheRecordsShown) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", ThreeRecords());
    const FileLook look = LookAtFile(path);
    // The same look stands on both sides, so the number shown decides alone: 3 records in the file
    // against 2 shown, then against 4.
    EXPECT_EQ(CompareLooks(look, look, 2), TableChange::Appended);
    EXPECT_EQ(CompareLooks(look, look, 4), TableChange::CutShort);
    // A path that comes back after it was gone is another file, whatever
    // its inode.
    EXPECT_EQ(CompareLooks(FileLook{}, look, 3), TableChange::Replaced);
}

TEST(WaitUntilStillTest, WaitsForAWritingProgramToStop) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", ThreeRecords());
    const FileLook before = LookAtFile(path);
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        const WritingProgram program(path);
        // Fifteen rounds of 100 ms keep the file changing for about 1.5 s, with pauses well under
        // the 1 s handed to the wait, so that no pause passes for the end.
        for (int i = 0; i < 15; ++i) {
            program.Append(" W0  ");
            program.RaiseCount(1);
            std::this_thread::sleep_for(100ms);
        }
        writing = false;
    });
    EXPECT_TRUE(WaitUntilStill(path, before, 1s, 10s));
    // A wait that returned between two writes would find the flag still set. The checks before the
    // join do not leave the test on failure, since destroying a joinable thread ends the program.
    EXPECT_FALSE(writing);
    writer.join();
    EXPECT_EQ(LookAtFile(path).WholeRecords(), 18);
}

TEST(WaitUntilStillTest, AFileWrittenLongAgoIsStillAlready) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", ThreeRecords());
    SetModifiedFromNow(path, -60);
    const FileLook look = LookAtFile(path);
    EXPECT_FALSE(WaitUntilStill(path, look, 1s, 10s));
    // One written since the look is told, without a wait either.
    WritingProgram(path).Write(" Z9  ", 65);
    SetModifiedFromNow(path, -60);
    EXPECT_TRUE(WaitUntilStill(path, look, 1s, 10s));
}

}  // namespace
}  // namespace tabulon::records
