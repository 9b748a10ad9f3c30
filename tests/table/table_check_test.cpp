/*
 * Checks what the table check reports about damaged and sound tables: the kinds of its findings,
 * their order and in places their wording. Most tables are built in memory with a known fault;
 * CheckedKinds writes them to a temporary folder, with a memo file if the case has one, and
 * reduces the findings to their kinds. CheckTableFile takes a path and gives either findings or
 * the error that kept it from reading. CheckTable works on a table already open, and can report
 * progress, be stopped and count deleted records. The last tests compare a corpus of tables from
 * other programs with a list of known findings.
 */
#include <gtest/gtest.h>

#include <map>

#include "Corpus.h"
#include "DamagedTables.h"
#include "TempFolder.h"
#include "table/TableCheck.h"

namespace tabulon {
namespace {

using namespace test;
using Kinds = std::vector<FindingKind>;

constexpr FindingKind kVersion = FindingKind::Version;
constexpr FindingKind kTerminator = FindingKind::Terminator;
constexpr FindingKind kHeaderLength = FindingKind::HeaderLength;
constexpr FindingKind kRecordLength = FindingKind::RecordLength;
constexpr FindingKind kRecordCount = FindingKind::RecordCount;
constexpr FindingKind kTruncated = FindingKind::Truncated;
constexpr FindingKind kDeletionFlag = FindingKind::DeletionFlag;
constexpr FindingKind kBadValue = FindingKind::BadValue;
constexpr FindingKind kMemoMissing = FindingKind::MemoMissing;
constexpr FindingKind kMemoBlock = FindingKind::MemoBlock;
constexpr FindingKind kDate = FindingKind::Date;
constexpr FindingKind kFieldName = FindingKind::FieldName;

using MemoForm = MemoFileBuilder::Form;

// The parameterized test uses the name as part of its own, so there it must consist of letters,
// digits and underscores. The memo members have defaults, and cases without a memo file leave them
// out.
struct Case {
    const char* name;
    std::string table;
    // Compared as a whole list, so the order counts, and a kind found twice must be there twice.
    Kinds kinds;
    std::string memo = {};  // written beside the table when given
    // Must share the table's name, t, and have the extension its format looks for; the FoxPro case
    // therefore gives t.fpt.
    const char* memoName = "t.dbt";
};

Kinds KindsOf(const std::vector<Finding>& findings) {
    Kinds kinds;
    for (const Finding& finding : findings) {
        kinds.push_back(finding.kind);
    }
    return kinds;
}

// An empty memo string means that no memo file is written, which is how the cases of a missing
// memo file are made.
Kinds CheckedKinds(const Case& c) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", c.table);
    if (!c.memo.empty()) {
        folder.write(c.memoName, c.memo);
    }
    const Result<std::vector<Finding>> findings = CheckTableFile(path);
    EXPECT_TRUE(findings);
    // A check that failed has already been recorded by the line above. The empty list only avoids
    // reading findings that are not there, and cannot let a case that expects none pass.
    return findings ? KindsOf(*findings) : Kinds{};
}

class OneFaultTest : public testing::TestWithParam<Case> {};

// A table with one thing wrong reports that, and nothing it leads to.
TEST_P(OneFaultTest, ReportsItsKindAlone) {
    EXPECT_EQ(CheckedKinds(GetParam()), GetParam().kinds);
}

// Faults must not set off others: a memo pointer of "abc" is a bad value and not also a bad block,
// and a missing memo file is reported once, without its pointers. In the FoxPro case the second
// pointer leads to a block that gives its length as 0x400, or 1,024 bytes, and has the five of
// "short". The header dates count years from 1900, so 123 is 2023, which has no February 29.
// "NAME" and "name" count as the same field name.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneFaultTest,
    testing::Values(
        Case{"UnknownVersion", FourFieldPeople().version(0x1F).bytes(), {kVersion}},
        Case{"DBase2", TableBuilder().version(0x02).field("A", 'C', 1).bytes(), {kVersion}},
        Case{"NoTerminator", FourFieldPeople().withoutTerminator().bytes(), {kTerminator}},
        Case{"HeaderLengthPastTheTerminator",
             FourFieldPeople().withHeaderPadding(std::string(5, '\0')).bytes(),
             {kHeaderLength}},
        Case{"OtherByteAfterTheTerminator",
             FourFieldPeople().withHeaderPadding(" ").bytes(),
             {kHeaderLength}},
        Case{"RecordLengthPastTheFields",
             TableBuilder()
                 .field("NAME", 'C', 3)
                 .rawRecord(" Ann!")
                 .rawRecord(" Bob!")
                 .withRecordLength(5)
                 .bytes(),
             {kRecordLength}},
        Case{"CountAboveTheRecords", FourFieldPeople().withRecordCount(5).bytes(), {kRecordCount}},
        Case{"CountBelowTheRecords", FourFieldPeople().withRecordCount(1).bytes(), {kRecordCount}},
        Case{"PartOfARecordAfterTheLast",
             FourFieldPeople().rawRecord(" Cy").withRecordCount(3).withoutEndMark().bytes(),
             {kTruncated}},
        Case{"DeletionFlag", FourFieldPeople().rawRecord("#Dan    3020000101T").bytes(), {kDeletionFlag}},
        Case{"Number", FourFieldPeople().row({"Eve", "4x2"}).bytes(), {kBadValue}},
        Case{"Date", FourFieldPeople().row({"Eve", "", "20241301"}).bytes(), {kBadValue}},
        Case{"Logical", FourFieldPeople().row({"Eve", "", "", "X"}).bytes(), {kBadValue}},
        Case{"MemoPointerNotANumber",
             MemoTable(0x83, {"1", "abc"}).bytes(),
             {kBadValue},
             MemoFileOf(MemoForm::DBase3, {"Kept."})},
        Case{"MemoFileMissing", MemoTable(0x83, {"1", ""}).bytes(), {kMemoMissing}},
        Case{"MemoPastTheEnd",
             MemoTable(0x83, {"1", "5"}).bytes(),
             {kMemoBlock},
             MemoFileOf(MemoForm::DBase3, {"Kept."})},
        Case{"DamagedMemoBlock",
             MemoTable(0x8B, {"1", "2"}).bytes(),
             {kMemoBlock},
             MemoFileOf(MemoForm::DBase4, {"Kept."}, "not a memo block")},
        Case{"MemoLongerThanTheMemoFile",
             MemoTable(0xF5, {"8", "9"}).bytes(),
             {kMemoBlock},
             MemoFileOf(MemoForm::FoxPro, {"Kept."}, std::string("\0\0\0\1\0\0\4\0short", 13)),
             "t.fpt"},
        Case{"MonthThirteen", FourFieldPeople().date(124, 13, 5).bytes(), {kDate}},
        Case{"February29In2023", FourFieldPeople().date(123, 2, 29).bytes(), {kDate}},
        Case{"DayZero", FourFieldPeople().date(124, 5, 0).bytes(), {kDate}},
        Case{"EmptyFieldName", TableBuilder().field("", 'C', 3).row({"abc"}).bytes(), {kFieldName}},
        Case{"UnprintableFieldName",
             TableBuilder().field("A\tB", 'C', 3).row({"abc"}).bytes(),
             {kFieldName}},
        Case{"RepeatedFieldName",
             TableBuilder().field("NAME", 'C', 3).field("name", 'C', 3).row({"a", "b"}).bytes(),
             {kFieldName}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The cut table ends at byte 206: 161 of header, two records of 19, and seven bytes of the third.
// It therefore holds fewer records than it counts and also a part of one. In the other table a
// single record has an unreadable number, date and logical value, which gives a finding for each
// of the three fields.
TEST(TableCheckTest, FaultsThatGoTogetherAreEachReported) {
    const Case cases[] = {
        // Cut inside a record: fewer whole records than counted, and a part.
        {"FileCutInsideARecord",
         FourFieldPeople().truncatedAt(161 + 19 * 2 + 7).bytes(),
         {kRecordCount, kTruncated}},
        {"ThreeFieldsUnreadable",
         FourFieldPeople().row({"Eve", "abc", "2024", "X"}).bytes(),
         {kBadValue, kBadValue, kBadValue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckedKinds(c), c.kinds);
    }
}

// Several of these come close to a fault. One NUL after the terminator is accepted in a dBase III
// table, and so are the 263 bytes in which a Visual FoxPro table has room for a container's path,
// while five NULs in the plain table are a wrong header length. A blank memo pointer means no
// memo. A table without fields has records of one byte, the flag alone, and an end mark must not
// be taken for one more of them.
TEST(TableCheckTest, SoundTablesGiveNothing) {
    const Case cases[] = {
        {"Plain", FourFieldPeople().bytes(), {}},
        {"NoEndMark", FourFieldPeople().withoutEndMark().bytes(), {}},
        {"NoRecords", TableBuilder().field("A", 'C', 1).bytes(), {}},
        {"NoFields", TableBuilder().rawRecord(" ").rawRecord("*").bytes(), {}},
        {"NoFieldsNoEndMark", TableBuilder().rawRecord(" ").withoutEndMark().bytes(), {}},
        {"DatabaseContainerPath",
         FourFieldPeople().version(0x30).withHeaderPadding(std::string(263, '\0')).bytes(),
         {}},
        {"DBase3NulAfterTheTerminator",
         FourFieldPeople().withHeaderPadding(std::string(1, '\0')).bytes(),
         {}},
        {"LeapDay", FourFieldPeople().date(124, 2, 29).bytes(), {}},
        {"Memos",
         MemoTable(0x83, {"1", "", "2"}).bytes(),
         {},
         MemoFileOf(MemoForm::DBase3, {"One.", "Two."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckedKinds(c), c.kinds);
    }
}

TEST(TableCheckTest, TablesPythonDbfWroteGiveNothing) {
    for (const char* name : {"dbase3.dbf", "foxpro.dbf", "visual-foxpro.dbf"}) {
        SCOPED_TRACE(name);
        const Result<std::vector<Finding>> findings =
            CheckTableFile(std::string(TABULON_FIXTURES) + "/python-dbf/" + name);
        ASSERT_TRUE(findings);
        EXPECT_EQ(KindsOf(*findings), Kinds{});
    }
}

// Two errors are told apart. The first file does not exist. The second can be opened, but its 20
// bytes are fewer than the 32 of the header's fixed part, so there is nothing to base findings on.
TEST(TableCheckTest, AFileThatCannotBeOpenedIsItsError) {
    TempFolder folder;
    const Result<std::vector<Finding>> missing = CheckTableFile(folder.path() + "/none.dbf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error(), TableError::NotOpened);
    const Result<std::vector<Finding>> cut =
        CheckTableFile(folder.write("t.dbf", FourFieldPeople().truncatedAt(20).bytes()));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.Error(), TableError::HeaderCutShort);
}

// The scan reports how far it is and stops when told to, giving then what the
// header and descriptors say alone.
TEST(TableCheckTest, ProgressCountsTheRecordsAndStopsTheScan) {
    // Three people, 9,996 rows and the last one make 10,000 records, while the header says 10,005.
    // The unreadable AGE stands in the very last record, so it is found only by a scan that goes
    // all the way.
    TableBuilder builder = FourFieldPeople();
    for (int i = 0; i < 9996; ++i) {
        builder.row({"Zed", "1", "20000101", "T"});
    }
    builder.row({"Eve", "abc"}).withRecordCount(10005);
    TempFolder folder;
    const std::string path = folder.write("t.dbf", builder.bytes());
    Result<Table> table = Table::Open(path);
    ASSERT_TRUE(table);

    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const std::vector<Finding> whole =
        CheckTable(*table, [&](std::int64_t done, std::int64_t total) {
            reports.emplace_back(done, total);
            return true;
        });
    // What the header shows comes before what the records show.
    EXPECT_EQ(KindsOf(whole), (Kinds{kRecordCount, kBadValue}));
    ASSERT_GE(reports.size(), 3u);
    // The total is the number of records in the file, not the 10,005 of the header, so the
    // progress can reach its end.
    EXPECT_EQ(reports.back(), std::make_pair(std::int64_t{10000}, std::int64_t{10000}));
    for (std::size_t i = 1; i < reports.size(); ++i) {
        // Parts finished on different threads must not make the progress go backwards. Two equal
        // reports in a row are allowed.
        EXPECT_LE(reports[i - 1].first, reports[i].first);
        EXPECT_EQ(reports[i].second, 10000);
    }

    std::int64_t calls = 0;
    const std::vector<Finding> stopped =
        CheckTable(*table, [&](std::int64_t, std::int64_t) { return ++calls < 2; });
    // The second call answers false, and the progress is not called again after that.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(KindsOf(stopped), Kinds{kRecordCount});
}

// The records are checked a part at a time on several threads; what they
// find is counted over all the parts and named by its first record in the
// file, however far into the table the parts lie and whichever ends first.
TEST(TableCheckTest, FindingsCountEveryPartOfTheTableAndNameTheFirstRecord) {
    constexpr int kRecords = 60000;  // over a megabyte of 19-byte records
    // Keyed by the record's position counted from 0, which is also how the findings number
    // records. In record 41,000 the AGE of " 1" is readable and only the date is wrong. The last
    // record has the second bad AGE, so the total is right only if the final part is counted as
    // well.
    const std::map<int, std::vector<std::string>> damaged = {
        {27000, {"Kim", "4x"}},
        {41000, {"Lou", " 1", "2024!!01"}},
        {kRecords - 1, {"Max", "x"}},
    };
    TableBuilder builder = TableBuilder()
                               .field("NAME", 'C', 6)
                               .field("AGE", 'N', 3)
                               .field("BORN", 'D', 8)
                               .field("OK", 'L', 1);
    for (int i = 0; i < kRecords; ++i) {
        if (const auto found = damaged.find(i); found != damaged.end()) {
            builder.row(found->second);
        } else if (i == 33000 || i == 50000) {
            // Written raw because row sets the flag itself. The 19 bytes are the flag, then NAME,
            // AGE, BORN and OK, which are all readable, so the flag is the one thing wrong.
            builder.rawRecord("?Zed     120000101T");
        } else if (i == 20000 || i == 45000) {
            builder.deletedRow({"Zed", "1", "20000101", "T"});
        } else {
            builder.row({"Zed", "1", "20000101", "T"});
        }
    }
    TempFolder folder;
    Result<Table> table = Table::Open(folder.write("t.dbf", builder.bytes()));
    ASSERT_TRUE(table);
    // Starts at a value no count can have, so a check that never wrote to it would fail below.
    std::int64_t deleted = -1;
    const std::vector<Finding> findings = CheckTable(*table, {}, &deleted);
    // The flags come first and then the fields in the table's order, not in the order of the
    // records: the first bad AGE, in record 27,000, lies before the first bad flag, in 33,000.
    ASSERT_EQ(KindsOf(findings), (Kinds{kDeletionFlag, kBadValue, kBadValue}));
    EXPECT_EQ(findings[0].text,
              "2 records have a deletion flag that is neither blank nor *, the first record "
              "33,000 (0x3F).");
    EXPECT_EQ(findings[1].text,
              "2 values of field AGE cannot be read as type N, the first in record 27,000 (not a "
              "number).");
    EXPECT_EQ(findings[2].text,
              "1 value of field BORN cannot be read as type D, in record 41,000 (not a date).");
    // The two rows written as deleted. The two with a question mark for a flag are not counted
    // among them.
    EXPECT_EQ(deleted, 2);
}

// A window stops its survey by its progress: with memo values, which can be
// slow to read, the progress hears of every few dozen records.
TEST(TableCheckTest, AMemoTableIsReportedOnEveryFewRecords) {
    TempFolder folder;
    const std::string path =
        folder.write("t.dbf", MemoTable(0x83, std::vector<std::string>(1000, "1")).bytes());
    folder.write("t.dbt", MemoFileOf(MemoForm::DBase3, {"Kept."}));
    Result<Table> table = Table::Open(path);
    ASSERT_TRUE(table);
    std::vector<std::int64_t> done;
    CheckTable(*table, [&](std::int64_t records, std::int64_t) {
        done.push_back(records);
        return true;
    });
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), 1000);
    for (std::size_t i = 1; i < done.size(); ++i) {
        // No two reports in a row may be more than 64 records apart, which limits how long a
        // request to stop can go unheard.
        EXPECT_LE(done[i] - done[i - 1], 64) << "report " << i;
    }
}

// The full reading takes the count as unsigned: the records it promises
// would end some 76 GiB into the file.
TEST(TableCheckTest, ACountWithItsTopBitSetIsCountedWhole) {
    TempFolder folder;
    // Stored as 0xFFFFFFFF, which is 4,294,967,295 unsigned; times 19 bytes that gives the size
    // named above. A count of -1 makes the record scan read nothing, so the two readings of the
    // same header differ here.
    const std::string path = folder.write("t.dbf", FourFieldPeople().withRecordCount(-1).bytes());
    const Result<std::vector<Finding>> findings = CheckTableFile(path);
    ASSERT_TRUE(findings);
    ASSERT_EQ(KindsOf(*findings), Kinds{kRecordCount});
    EXPECT_EQ((*findings)[0].text, "The header says 4,294,967,295 records; the file holds 3.");
}

// The note goes inside the first finding's sentence, before its full stop, and says "finding" or
// "findings" by the number left. The text of the later findings is not used, only how many there
// are. No findings give an empty string.
TEST(TableCheckTest, SummaryIsTheFirstFindingWithHowManyMore) {
    EXPECT_EQ(SummarizeFindings({}), "");
    const Finding count{kRecordCount, "The header says 8,733 records; the file holds 8,687."};
    const Finding date{kDate,
                       "The header's last-update date is no date: year byte 124, month 13, day 5."};
    EXPECT_EQ(SummarizeFindings({count}), count.text);
    EXPECT_EQ(SummarizeFindings({count, date}),
              "The header says 8,733 records; the file holds 8,687 (and 1 more finding).");
    EXPECT_EQ(SummarizeFindings({count, date, date}),
              "The header says 8,733 records; the file holds 8,687 (and 2 more findings).");
}

// What the tables other programs wrote have wrong, found by reading them with
// dbfread and by eye; every other table of the corpus is sound.
const std::map<std::string, Kinds>& CorpusFindings() {
    // Built once and returned by reference, which the corpus test depends on: it compares an
    // iterator from one call with the end from another, and that is valid only within the same
    // map. Kinds(29, kFieldName) is a list of 29 equal kinds, one for each repeated name.
    static const std::map<std::string, Kinds> findings = {
        // Names cut to ten characters by the writer, so that several repeat.
        {"nyadjwts.dbf", Kinds(29, kFieldName)},
        // Numbers too wide for their fields, written as asterisks.
        {"boston_tracts.dbf", {kBadValue}},
        {"world.dbf", {kBadValue, kBadValue, kBadValue}},
        {"dbase_02.dbf", {kVersion}},
        {"dbase_03.dbf", {kFieldName}},  // Point_ID twice
        {"dbase_83_missing_memo.dbf", {kMemoMissing}},
        {"dbase_8b_incorrect_record_count.dbf", {kRecordCount, kMemoMissing}},
        {"dbase_8c.dbf", {kMemoMissing}},
        {"mazovia.dbf", {kDeletionFlag}},  // flags of 0x00
        // W fields of 64 bytes holding UTF-16 text, not memo block numbers.
        {"SystemParameter.dbf", {kBadValue, kBadValue, kMemoMissing}},
        {"1.dbf", {kMemoMissing}},
        // Its General fields point into the memo file's header.
        {"vfp.dbf", {kMemoBlock}},
        {"socios.dbf", {kBadValue}},  // "1,200.00"
        {"invalid_value.dbf", {kBadValue}},
        {"no_memofile.dbf", {kMemoMissing}},
        {"contain_none_float.dbf", {kBadValue, kBadValue}},
        // One byte short of its fields: stepped by the header, the file ends
        // inside a record.
        {"stations_with_deleted.dbf", {kRecordLength, kTruncated}},
        {"vfp_gb2312_memo.dbf", {kMemoMissing}},
    };
    return findings;
}

TEST(TableCheckTest, CorpusTablesGiveTheirKnownFindingsAndTheSoundOnesNothing) {
    const std::vector<CorpusTable> tables = CorpusTables();
    // The corpus may be absent, and the test is then skipped, so that its absence is neither a
    // failure nor a silent pass.
    if (tables.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    int sound = 0;
    for (const CorpusTable& table : tables) {
        SCOPED_TRACE(table.path);
        const Result<std::vector<Finding>> findings = CheckTableFile(table.path);
        ASSERT_TRUE(findings);
        // Looked up by file name and not by path, so tables of the same name in different folders
        // share an entry.
        const auto known = CorpusFindings().find(table.name);
        // A table that is not in the list must give no findings at all, so a new false report on a
        // sound table fails here.
        EXPECT_EQ(KindsOf(*findings), known == CorpusFindings().end() ? Kinds{} : known->second);
        sound += known == CorpusFindings().end();
    }
    // Guards against a corpus that is there only in part, where the loop would pass after checking
    // a few tables.
    EXPECT_GT(sound, 60);
}

}  // namespace
}  // namespace tabulon
