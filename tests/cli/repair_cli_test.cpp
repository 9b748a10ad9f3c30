/*
 * These tests run the repair command on tables built in memory with one or more known faults, then
 * judge the copy by what other commands say about it. The parameterised test writes a case's table
 * and memo, repairs them, compares the kinds of change reported, and passes the copy through check
 * and records. Two further tests pin the exact report text and the refusal to write over the
 * source files. Each test has its own temporary folder, so fixed names such as copy.dbf do not
 * clash.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>

#include "CliRun.h"
#include "DamagedTables.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;
using MemoForm = MemoFileBuilder::Form;

struct Case {
    // Becomes the test's name suffix through the lambda at the end of the list, so it must be
    // unique and made of letters and digits.
    const char* name;
    std::string table;
    std::set<std::string> mended;  // the kinds of the report's lines
    // An empty string means no memo file is written, which is how the missing-memo cases are made.
    std::string memo = {};         // written beside the table when given
    const char* memoName = "t.dbt";
    const char* copyMemoName = "copy.dbt";
};

// The kind is the text before the first tab. A line without a tab is taken whole, since find gives
// npos, and repeated kinds collapse into one entry.
std::set<std::string> KindsOf(const std::string& lines) {
    std::set<std::string> kinds;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        kinds.insert(line.substr(0, line.find('\t')));
    }
    return kinds;
}

// What records prints of a table, a memo the original could not read given
// as the copy holds it: no memo.
std::string RecordsOf(const std::string& path, bool unreadableMemosCleared) {
    const std::string out = RunCli({"records", path}).out;
    // The copy prints null where the original prints an unreadable memo object, so the two texts
    // can be compared only after this replacement.
    return unreadableMemosCleared
               ? std::regex_replace(out, std::regex("\\{\"unreadable\":\"[^\"]*\"\\}"), "null")
               : out;
}

class RepairTest : public testing::TestWithParam<Case> {};

// The copy has none of the findings a copy mends, and holds every whole
// record of the original as it was.
TEST_P(RepairTest, MendsWhatACopyCanMendAndKeepsEveryWholeRecord) {
    const Case& c = GetParam();
    TempFolder folder;
    const std::string table = folder.write("t.dbf", c.table);
    if (!c.memo.empty()) {
        folder.write(c.memoName, c.memo);
    }
    const std::string copy = folder.path() + "/copy.dbf";
    const CliResult repaired = RunCli({"repair", table, copy});
    ASSERT_EQ(repaired.status, 0) << repaired.err;
    // Comparing whole sets makes an unexpected kind of change fail the case just as a missing one
    // does.
    EXPECT_EQ(KindsOf(repaired.out), c.mended) << repaired.out;

    const CliResult checked = RunCli({"check", copy});
    EXPECT_EQ(checked.status, 0) << checked.out;
    // The field name stands as plain bytes in the table's header, so finding it tells a memo table
    // from the others without parsing.
    const bool memos = c.table.find("NOTES") != std::string::npos;
    if (memos) {
        // A copy with a memo field needs a memo file of its own, even where the original had none.
        EXPECT_FALSE(ReadFileBytes(folder.path() + "/" + c.copyMemoName).empty());
    }
    // The original's records, and what the file holds past its count.
    const std::string original = RecordsOf(table, memos);
    const std::string copied = RunCli({"records", copy}).out;
    // rfind from position 0 is a test for a prefix. The copy may print more than the original:
    // with a header count of 1 the original shows one record, and the copy goes on with those past
    // the count.
    EXPECT_EQ(copied.rfind(original, 0), 0u) << copied;
}

// The base table has three whole records of 19 bytes. Adding the 3 bytes of " Cy" with a count of
// 3 gives only truncated; with a count of 4 the count is wrong too, so both kinds are expected.
// The FoxPro block is given an explicit length of 13 because it contains zero bytes: its header
// claims 0x400, or 1024, bytes of text and only the 5 of "short" follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairTest,
    testing::Values(
        Case{"NoTerminator", FourFieldPeople().withoutTerminator().bytes(), {"terminator"}},
        Case{"HeaderLengthPastTheTerminator",
             FourFieldPeople().withHeaderPadding(std::string(5, '\0')).bytes(),
             {"header-length"}},
        Case{"OtherByteAfterTheTerminator", FourFieldPeople().withHeaderPadding(" ").bytes(),
             {"header-length"}},
        Case{"CountAboveTheRecords", FourFieldPeople().withRecordCount(5).bytes(), {"record-count"}},
        Case{"CountBelowTheRecords", FourFieldPeople().withRecordCount(1).bytes(), {"record-count"}},
        Case{"PartOfARecordAfterTheLast",
             FourFieldPeople().rawRecord(" Cy").withRecordCount(3).withoutEndMark().bytes(),
             {"truncated"}},
        Case{"CutInsideTheLastCounted",
             FourFieldPeople().rawRecord(" Cy").withRecordCount(4).withoutEndMark().bytes(),
             {"record-count", "truncated"}},
        Case{"DeletionFlag", FourFieldPeople().rawRecord("#Dan    3020000101T").bytes(),
             {"deletion-flag"}},
        Case{"MemoFileMissing", MemoTable(0x83, {"1", ""}).bytes(), {"memo-missing"}},
        Case{"MemoPastTheEnd", MemoTable(0x83, {"1", "5"}).bytes(), {"memo-block"},
             MemoFileOf(MemoForm::DBase3, {"Kept."})},
        Case{"DamagedMemoBlock", MemoTable(0x8B, {"1", "2"}).bytes(), {"memo-block"},
             MemoFileOf(MemoForm::DBase4, {"Kept."}, "not a memo block")},
        Case{"MemoLongerThanTheMemoFile", MemoTable(0xF5, {"8", "9"}).bytes(), {"memo-block"},
             MemoFileOf(MemoForm::FoxPro, {"Kept."}, std::string("\0\0\0\1\0\0\4\0short", 13)),
             "t.fpt", "copy.fpt"},
        Case{"FoxProMemoFileMissing", MemoTable(0xF5, {"8", ""}).bytes(), {"memo-missing"}, {},
             "t.fpt", "copy.fpt"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(RepairCliTest, SaysEachChangeAndWhatItKeeps) {
    TempFolder folder;
    // Three faults at once: "4x2" is no number, "#Dan" is 4 bytes of a 19-byte record, and the
    // count of 9 exceeds the 4 whole records, three from the base table and Eve's.
    const std::string table = folder.write(
        "t.dbf", FourFieldPeople().row({"Eve", "4x2"}).rawRecord("#Dan").withRecordCount(9)
                     .withoutEndMark().bytes());
    const std::string copy = folder.path() + "/copy.dbf";
    const CliResult repaired = RunCli({"repair", table, copy});
    EXPECT_EQ(repaired.status, 0) << repaired.err;
    // The bad-value line is taken from check on the original, so the test requires both commands
    // to describe the value in the same words.
    const std::string findings = RunCli({"check", table}).out;
    const std::size_t bad = findings.find("bad-value\t");
    // Must stop the test here: with npos, bad + 10 would wrap round to a small offset and cut out
    // unrelated text.
    ASSERT_NE(bad, std::string::npos) << findings;
    // A value that cannot be read is reported as kept rather than changed. The 10 skipped
    // characters are "bad-value" and its tab, and the cut runs through the line's newline.
    EXPECT_EQ(repaired.out,
              "record-count\theader said 9, the copy holds 4\n"
              "truncated\tthe cut-off last record left out: 4 of its 19 bytes were there\n"
              "bad-value\tkept: " + findings.substr(bad + 10, findings.find('\n', bad) + 1 - bad - 10));
    // A sound table gets no copy.
    const std::string sound = folder.write("sound.dbf", FourFieldPeople().bytes());
    const CliResult nothing = RunCli({"repair", sound, folder.path() + "/none.dbf"});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "nothing to mend\n");
    EXPECT_TRUE(ReadFileBytes(folder.path() + "/none.dbf").empty());
}

// The copy never goes onto the table or its memo file, by any name.
TEST(RepairCliTest, RefusesTheTableAndItsMemoFileByAnyName) {
    TempFolder folder;
    // The wrong count and the block number 5 past the memo's end give repair something to mend, so
    // the refusal cannot come from a sound table.
    const std::string table = folder.write("T.DBF", MemoTable(0x83, {"1", "5"}).withRecordCount(7).bytes());
    const std::string memo = folder.write("T.DBT", MemoFileOf(MemoForm::DBase3, {"Kept."}));
    const std::string hard = folder.path() + "/hard.dbf";
    const std::string soft = folder.path() + "/soft.dbf";
    // The hard link is a second name for the table itself, while the symbolic link has a .dbf name
    // but leads to the memo file. Neither can be recognised by comparing path texts.
    ASSERT_EQ(link(table.c_str(), hard.c_str()), 0);
    ASSERT_EQ(symlink(memo.c_str(), soft.c_str()), 0);
    // Read before the runs, so that the comparison after the loop shows that no refused run
    // altered either file.
    const std::string tableBytes = ReadFileBytes(table);
    const std::string memoBytes = ReadFileBytes(memo);
    // The last name differs from the table's only in case, and is refused as well.
    for (const std::string& out : {table, memo, hard, soft, folder.path() + "/t.dbf"}) {
        const CliResult refused = RunCli({"repair", table, out});
        EXPECT_EQ(refused.status, 1) << out;
        EXPECT_EQ(refused.err, "tabulon-cli: " + out +
                                   ": it is the table or its memo or .cpg file, which tabulon "
                                   "never writes\n")
            << out;
    }
    EXPECT_EQ(ReadFileBytes(table), tableBytes);
    EXPECT_EQ(ReadFileBytes(memo), memoBytes);
    // Leaving out the copy's path is a usage error, status 2, unlike the refusals with status 1.
    EXPECT_EQ(RunCli({"repair", table}).status, 2);
}

}  // namespace
}  // namespace tabulon
