/*
 * Tests the records command with --where, --sort, --no-deleted, --from and --count, in CSV and in
 * JSON. Conditions pick the records first, the sort orders them, and the range then cuts rows out
 * of what is left. One test repeats a command through the library's own filter, sort and export
 * and compares the bytes, so command line and browse window cannot drift apart. The others cover a
 * table large enough for many chunks, usage errors, a table that does not open and a sort too
 * large for the memory.
 */
#include <gtest/gtest.h>

#include "CliRun.h"
#include "LocaleVariables.h"
#include "PeopleTable.h"
#include "SparseTable.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "export/RowsExport.h"
#include "records/RecordFilter.h"
#include "records/RecordSort.h"

namespace tabulon {
namespace {

using namespace test;

// Begins with the byte order mark, kept in a literal of its own so that the d and e of "deleted"
// are not read as hex digits of the last escape.
const char kCsvHeading[] =
    "\xEF\xBB\xBF"
    "deleted,NAME,AMOUNT,BORN,ACTIVE\r\n";
// JSON output opens with one line that describes the columns and carries no byte order mark; a
// line for each row follows.
const char kJsonHeading[] =
    "{\"columns\":[{\"name\":\"NAME\",\"type\":\"C\",\"length\":10,\"decimals\":0},"
    "{\"name\":\"AMOUNT\",\"type\":\"N\",\"length\":8,\"decimals\":2},"
    "{\"name\":\"BORN\",\"type\":\"D\",\"length\":8,\"decimals\":0},"
    "{\"name\":\"ACTIVE\",\"type\":\"L\",\"length\":1,\"decimals\":0}]}\n";

// The first case shows the table in file order: Zoë is record 0, Émile 1, adam 2 and deleted, Ève
// 3 with every other field blank, eve 4. The cases after it are best checked against that list.
TEST(CliRecordsQueryTest, WhereSortAndNoDeletedChooseAndOrderTheRows) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", People().bytes());
    // Must be set before the commands run, since the order of names follows the language. In
    // French É sorts among the e's and adam comes first; by plain byte values É would land behind
    // Z.
    const LocaleVariables french("fr_FR.UTF-8");
    // Field names and texts match without regard to case but not to accents: "E" finds Émile, Ève
    // and eve, not Zoë. So --from 1 --count 2 gives Ève and eve, and with the sort, which puts eve
    // before Ève, --from 1 --count 1 gives eve. --from counts chosen rows, not record numbers:
    // without the deleted adam, row 3 is record 4. In the last case = alone would find Zoë, so the
    // empty result shows that < leaves out equal numbers and that -12.5 equals -12.50.
    const struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {"every record",
         {"--format", "csv"},
         std::string(kCsvHeading) + ",Zo\xc3\xab,-12.50,2024-05-17,true\r\n"
                                    ",\xc3\x89mile,3.5,1999-12-31,false\r\n"
                                    "*,adam,100,2024-05-18,true\r\n"
                                    ",\xc3\x88ve,,,\r\n"
                                    ",eve,0.25,2024-05-17,false\r\n"},
        {"sorted by name in French",
         {"--format", "csv", "--sort", "NAME"},
         std::string(kCsvHeading) + "*,adam,100,2024-05-18,true\r\n"
                                    ",\xc3\x89mile,3.5,1999-12-31,false\r\n"
                                    ",eve,0.25,2024-05-17,false\r\n"
                                    ",\xc3\x88ve,,,\r\n"
                                    ",Zo\xc3\xab,-12.50,2024-05-17,true\r\n"},
        {"sorted by name descending",
         {"--format", "csv", "--sort=name:desc"},
         std::string(kCsvHeading) + ",Zo\xc3\xab,-12.50,2024-05-17,true\r\n"
                                    ",\xc3\x88ve,,,\r\n"
                                    ",eve,0.25,2024-05-17,false\r\n"
                                    ",\xc3\x89mile,3.5,1999-12-31,false\r\n"
                                    "*,adam,100,2024-05-18,true\r\n"},
        {"numbers above 0 but no deleted ones, largest first",
         {"--where", "AMOUNT", ">", "0", "--no-deleted", "--sort", "Amount:desc"},
         std::string(kJsonHeading) +
             "{\"recno\":1,\"deleted\":false,\"values\":[\"\xc3\x89mile\",3.5,\"1999-12-31\","
             "false]}\n"
             "{\"recno\":4,\"deleted\":false,\"values\":[\"eve\",0.25,\"2024-05-17\",false]}\n"},
        {"every condition holds",
         {"--format", "csv", "--where", "born", "=", "2024-05-17", "--where", "NAME", "starts",
          "ZO"},
         std::string(kCsvHeading) + ",Zo\xc3\xab,-12.50,2024-05-17,true\r\n"},
        {"from and count choose rows of the matches",
         {"--format", "csv", "--where", "NAME", "contains", "E", "--from", "1", "--count", "2"},
         std::string(kCsvHeading) + ",\xc3\x88ve,,,\r\n"
                                    ",eve,0.25,2024-05-17,false\r\n"},
        {"from and count choose rows of the sorted matches",
         {"--format", "csv", "--where", "NAME", "contains", "E", "--sort", "NAME", "--from", "1",
          "--count", "1"},
         std::string(kCsvHeading) + ",eve,0.25,2024-05-17,false\r\n"},
        {"no deleted records, from row 3",
         {"--format", "csv", "--no-deleted", "--from", "3"},
         std::string(kCsvHeading) + ",eve,0.25,2024-05-17,false\r\n"},
        {"a value with a dash",
         {"--format", "csv", "--where", "AMOUNT", "<", "-12.5", "--where", "AMOUNT", "=", "-12.50"},
         kCsvHeading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"records"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // The path follows the options, so the last option's value must not swallow it.
        arguments.push_back(table);
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, c.out);
    }
}

// Enough records for many chunks on every core: the rows chosen among the
// matches are cut from the chunks that hold them, in file order.
TEST(CliRecordsQueryTest, FromAndCountChooseAmongTheMatchesOfEveryChunk) {
    constexpr int kRecords = 30000;
    TableBuilder builder;
    builder.field("N", 'C', 6);
    for (int i = 0; i < kRecords; ++i) {
        // Every third record matches, 10,000 in all, spread evenly over the file. The longest
        // text, such as x29997, just fills the 6 characters of the field.
        builder.row({(i % 3 == 0 ? "x" : "y") + std::to_string(i)});
    }
    TempFolder folder;
    const std::string table = folder.write("many.dbf", builder.bytes());
    // The CSV rows of the matches first up to end, counted among the matches.
    const auto expected = [](int first, int end) {
        std::string out =
            "\xEF\xBB\xBF"
            "deleted,N\r\n";
        // Match number m is record 3m, so the range 1500 to 6500 runs from x4500 to x19497. The
        // second test stops at the end of the table, which lets a case give kRecords as its end to
        // mean all that are left.
        for (int match = first; match < end && match * 3 < kRecords; ++match) {
            out += ",x" + std::to_string(match * 3) + "\r\n";
        }
        return out;
    };
    // The matches are numbered 0 to 9999, so --from 9990 leaves ten rows and --from 10000 is the
    // first start with none. Both empty cases still expect the heading.
    const struct Case {
        const char* name;
        std::vector<std::string> range;
        int first, end;
    } cases[] = {
        {"every match", {}, 0, kRecords},
        {"across chunks", {"--from", "1500", "--count", "5000"}, 1500, 6500},
        {"the last matches", {"--from", "9990"}, 9990, kRecords},
        {"past the matches", {"--from", "10000"}, 0, 0},
        {"none asked", {"--count", "0"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"records", "--format", "csv", "--where",
                                              "N",       "starts",   "x"};
        arguments.insert(arguments.end(), c.range.begin(), c.range.end());
        arguments.push_back(table);
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, expected(c.first, c.end));
    }
}

// The browse window's Save of the same rows, in the same order, writes the
// same bytes into its file.
TEST(CliRecordsQueryTest, CsvIsWhatTheBrowseWindowSaves) {
    TempFolder folder;
    const std::string path = folder.write("people.dbf", People().bytes());
    const LocaleVariables french("fr_FR.UTF-8");
    // The steps below must repeat these options exactly: the same condition, the same column and
    // direction, the same language.
    const CliResult result = RunCli({"records", "--format", "csv", "--where", "AMOUNT", ">", "-20",
                                     "--sort", "NAME:desc", path});
    ASSERT_EQ(result.status, 0);

    Result<Table> table = Table::Open(path);
    ASSERT_TRUE(table);
    const CodePageInfo& codePage = *table->DetectCodePage().info;
    // AMOUNT is the second column, NAME the first. The reference points into the table, which
    // therefore has to live as long as the filter is being made.
    const Column& amount = table->Columns()[1];
    const std::optional<records::RowFilter> filter = records::RowFilter::Make(
        *table, {{&amount, records::MatchKind::Greater, "-20"}}, true, codePage);
    ASSERT_TRUE(filter);
    // Filter, sort and export all take this callback. It answers true to every call, so that each
    // of them runs to its end and the files can be compared whole.
    const auto always = [](std::int64_t, std::int64_t) { return true; };
    records::RecordList matches;
    // Matches arrive in batches, which are joined in the order they come before the sort gets them
    // as one list.
    records::FilterRecords(*table, *filter, always, [&](records::RecordList batch) {
        matches.insert(matches.end(), batch.begin(), batch.end());
    });
    // The false asks for descending order, as NAME:desc does, and "fr" is the language that the
    // locale variables give the command.
    const records::SortedRecords sorted =
        records::SortRecords(*table, table->Columns()[0], false, &matches,
                            records::TextCollation("fr"), codePage, always);
    ASSERT_TRUE(sorted);
    // Record 3 is missing because its AMOUNT is blank: a blank does not count as 0, which would be
    // greater than -20. The deleted record 2 stays, as the command did not say --no-deleted.
    EXPECT_EQ(sorted.records, (records::RecordList{0, 4, 1, 2}));
    // All columns in table order, which is what the command prints when none are chosen. The
    // pointers refer to the table's own columns, so the table must outlive the export.
    std::vector<const Column*> columns;
    for (const Column& column : table->Columns()) {
        columns.push_back(&column);
    }
    const std::string saved = folder.path() + "/saved.csv";
    ASSERT_TRUE(writers::ExportRows(*table, columns, &sorted.records, writers::RowFormat::Csv,
                                    saved, codePage, always));
    // Compared as bytes, so the byte order mark, the line ends and the order of rows all have to
    // agree.
    EXPECT_EQ(result.out, ReadFileBytes(saved));
}

// Some of these can be told only once the table is open, such as a field it lacks or a value that
// does not fit the field's type. They still count as usage errors with status 2.
TEST(CliRecordsQueryTest, FieldsOperatorsAndValuesTheTableCannotTakeAreUsageErrors) {
    TempFolder folder;
    const std::string table = folder.write("people.dbf", People().bytes());
    // =, < and > need a number or date field, so NAME and ACTIVE are refused whatever the value.
    // records sorts by field name, while data takes a column number, which is why NAME is refused
    // there. --where and --no-deleted belong to records alone, and export has no listing that
    // could be sorted.
    const struct Case {
        std::vector<std::string> arguments;
        std::string why;
    } cases[] = {
        {{"records", "--where", "NOPE", "=", "1", table},
         "--where NOPE: the table has no field NOPE (its fields: NAME, AMOUNT, BORN, ACTIVE)"},
        {{"records", "--where", "NAME", "<", "b", table},
         "NAME holds neither numbers nor dates, which =, < and > compare."},
        {{"records", "--where", "ACTIVE", ">", "1", table},
         "ACTIVE holds neither numbers nor dates, which =, < and > compare."},
        {{"records", "--where", "AMOUNT", "=", "x", table},
         "AMOUNT holds numbers: give a decimal number, not \"x\"."},
        {{"records", "--where", "BORN", ">", "17.5.2024", table},
         "BORN holds dates: give one as YYYY-MM-DD, not \"17.5.2024\"."},
        {{"records", "--where", "NAME", "like", "x", table},
         "--where takes OP contains, equals, starts, =, < or >, not like"},
        {{"records", table, "--where", "NAME", "contains"}, "--where needs FIELD OP VALUE"},
        {{"records", "--sort", "NOPE:desc", table},
         "--sort NOPE: the table has no field NOPE (its fields: NAME, AMOUNT, BORN, ACTIVE)"},
        {{"data", "--where", "NAME", "contains", "x", table},
         "--where and --no-deleted choose the records that records prints"},
        {{"info", "--no-deleted", table},
         "--where and --no-deleted choose the records that records prints"},
        {{"data", "--sort", "NAME", table}, "--sort takes COLUMN[:desc], not NAME"},
        {{"export", "csv", "--sort", "1", table, folder.path() + "/out.csv"},
         "--sort sorts a listing; export lists nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The reason is the first line of the error text and is compared whole; of the usage text
        // after it only the beginning is looked for.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "tabulon-cli: " + c.why);
        EXPECT_NE(result.err.find("Usage: tabulon-cli"), std::string::npos);
    }
}

TEST(CliRecordsQueryTest, ATableThatDoesNotOpenIsAFailureNotAUsageError) {
    TempFolder folder;
    // With no table there are no fields to check NAME against, so the failure to open is what must
    // be reported, with status 1 and without the usage text.
    const CliResult result =
        RunCli({"records", "--where", "NAME", "=", "1", folder.path() + "/none.dbf"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find("Usage:"), std::string::npos);
}

// A sort the memory cannot hold is a failure said in one line, with no rows
// written, not a crash; with a filter too, whose matches are all the records.
TEST(CliRecordsQueryTest, ASortTheMemoryCannotHoldFailsWithItsReason) {
    // The failure can be provoked only where memory is too small for the sort, so a machine with
    // enough of it skips the test.
    if (records::SortCanHold(kMostRecords, false)) {
        GTEST_SKIP() << "this machine's memory could sort every record a header counts";
    }
    TempFolder folder;
    const std::string path = WriteSparseTableOfMostRecords(folder);
    ASSERT_FALSE(path.empty());
    // Run once in the default format and once as CSV, in both directions of the sort, as each
    // format writes a heading of its own.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--sort", "X"},
          std::vector<std::string>{"--sort", "X:desc", "--format", "csv"}}) {
        // The number of options, 2 or 4, is enough to tell the two runs apart in a failure
        // message.
        SCOPED_TRACE(options.size());
        std::vector<std::string> arguments{"records"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(path);
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 1);
        // Not even the heading may appear, so the sort has to succeed before the first byte is
        // written.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "tabulon-cli: " + path + ": not enough memory to sort the table's records\n");
    }
}

}  // namespace
}  // namespace tabulon
