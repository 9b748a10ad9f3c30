/*
 * Runs the check command on tables built in temporary folders and compares its exit status, output
 * and error stream. Findings go to the output as a kind, a tab and a sentence, while a file that
 * cannot be opened or read gives a message on the error stream. Both exit with 1, so the streams
 * are what tells them apart. One test has a second thread writing to the table while check runs.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CliRun.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "WritingProgram.h"

namespace tabulon {
namespace {

using namespace test;

// 1,234 records, two of them with an age that is no number and one flagged
// with neither blank nor *; the header counts 8,733 and dates it 30 February.
std::string Faulty() {
    TableBuilder table;
    table.field("NAME", 'C', 6).field("name", 'C', 3).field("AGE", 'N', 3).date(124, 2, 30);
    for (int i = 0; i < 1234; ++i) {
        if (i == 1000) {
            // Thirteen characters, as the fields ask: the flag #, 6 for NAME, 3 for name and 3 for
            // AGE. A raw record is needed to put in a flag of its own. Records count from 0, so
            // this is the record 1,000 of the finding.
            table.rawRecord("#Ann   Ann 42");
        } else {
            table.row({"Ann", "Ann", i == 5 || i == 7 ? "4x" : "42"});
        }
    }
    return table.withRecordCount(8733).bytes();
}

TEST(CheckCliTest, PrintsEachFindingAsItsKindATabAndItsSentence) {
    TempFolder folder;
    const CliResult result = RunCli({"check", folder.write("faulty.dbf", Faulty())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "record-count\tThe header says 8,733 records; the file holds 1,234.\n"
              "deletion-flag\t1 record has a deletion flag that is neither blank nor *, record "
              "1,000 (0x23).\n"
              "bad-value\t2 values of field AGE cannot be read as type N, the first in record 5 "
              "(not a number).\n"
              "date\tThe header's last-update date is no date: year byte 124, month 2, day 30.\n"
              "field-name\tField 2 repeats the name \"name\" of field 1.\n");
    EXPECT_EQ(result.err, "");
}

// A program appending records leaves a last record half written and a count
// not yet raised between its writes: check waits for it to stop and tells
// what the table is then.
TEST(CheckCliTest, ATableBeingWrittenIsCheckedOnceItIsStill) {
    using namespace std::chrono_literals;
    TempFolder folder;
    const std::string path =
        folder.write("growing.dbf", TableBuilder().field("CODE", 'C', 4).row({"A1"}).bytes());
    const WritingProgram program(path);
    // Writes 2 of the 5 bytes of a record, the flag and one letter, right behind the records
    // counted so far.
    const auto writeHalf = [&] { program.Write(" W", program.RecordOffset(program.Count())); };
    // Done before the thread starts, so the table already ends in a half record when check first
    // looks at it.
    writeHalf();
    // The writes last about 1.5 seconds: 300 ms, then ten rounds of 120 ms. The pauses fall by
    // turns on a whole table and on one that ends in a half record.
    std::thread writer([&] {
        std::this_thread::sleep_for(300ms);
        for (int i = 0; i < 10; ++i) {
            program.Append(" W0  ");
            program.RaiseCount(1);
            std::this_thread::sleep_for(60ms);
            writeHalf();
            std::this_thread::sleep_for(60ms);
        }
        program.Append(" W1  ");
        program.RaiseCount(1);
    });
    const CliResult result = RunCli({"check", path});
    // Joined before the expectations, so that Count() sees the last raise: 1 record at first, 10
    // from the loop and 1 after it make 12.
    writer.join();
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(program.Count(), 12u);
}

TEST(CheckCliTest, ExitsZeroOnlyWhenNothingIsFound) {
    TempFolder folder;
    const std::string memoTable =
        TableBuilder().version(0x83).field("NOTES", 'M', 10).row({"1"}).bytes();
    struct Case {
        const char* name;
        std::string path;
        int status;
        std::string out;
        std::string err;
    };
    // A missing memo file and an unread version are findings, so their text is expected in out. A
    // missing table and a header cut at byte 20, short of its first 32 bytes, are failures and
    // expected in err. The memo file's name is taken from the table's: notes.dbf asks for
    // notes.dbt.
    const Case cases[] = {
        {"Sound", folder.write("sound.dbf", TableBuilder().field("A", 'C', 2).row({"ab"}).bytes()),
         0, "", ""},
        {"MemoFileMissing", folder.write("notes.dbf", memoTable), 1,
         "memo-missing\tThe table has memo fields, but its memo file notes.dbt is not beside "
         "it.\n",
         ""},
        {"DBase2", folder.write("old.dbf", TableBuilder().version(0x02).bytes()), 1,
         "version\tThe version byte 0x02 is dBase II's, whose tables are not read.\n", ""},
        {"NotThere", folder.path() + "/none.dbf", 1, "",
         "tabulon-cli: " + folder.path() + "/none.dbf: No such file or directory\n"},
        {"HeaderCutShort",
         folder.write("cut.dbf", TableBuilder().field("A", 'C', 2).truncatedAt(20).bytes()), 1, "",
         "tabulon-cli: " + folder.path() + "/cut.dbf: Unexpected end of database file.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = RunCli({"check", c.path});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

}  // namespace
}  // namespace tabulon
