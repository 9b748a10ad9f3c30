// tabulon-cli records as a process: its output to the byte in each form, the
// rows --from and --count choose, the code page of the texts, exit statuses.

#include <gtest/gtest.h>

#include "CliRun.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

std::string People() {
    return TableBuilder()
        .field("NAME", 'C', 12)
        .field("AGE", 'N', 3)
        .field("BORN", 'D', 8)
        .field("OK", 'L', 1)
        .row({"K\xf6ln", " 42", "19800517", "T"})
        .deletedRow({"O'Hara, \"Jr\"", "", "", "?"})
        .row({"line\r\nbreak", "-.5", "20000101", "f"})
        .bytes();
}

TEST(RecordsCliTest, JsonLinesNameTheColumnsThenGiveARecordALine) {
    TempFolder folder;
    const CliResult result = RunCli({"records", folder.write("people.dbf", People())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(
        result.out,
        "{\"columns\":[{\"name\":\"NAME\",\"type\":\"C\",\"length\":12,\"decimals\":0},"
        "{\"name\":\"AGE\",\"type\":\"N\",\"length\":3,\"decimals\":0},"
        "{\"name\":\"BORN\",\"type\":\"D\",\"length\":8,\"decimals\":0},"
        "{\"name\":\"OK\",\"type\":\"L\",\"length\":1,\"decimals\":0}]}\n"
        "{\"recno\":0,\"deleted\":false,\"values\":[\"K\xc3\xb6ln\",42,\"1980-05-17\",true]}\n"
        "{\"recno\":1,\"deleted\":true,\"values\":[\"O'Hara, \\\"Jr\\\"\",null,null,null]}\n"
        "{\"recno\":2,\"deleted\":false,\"values\":[\"line\\r\\nbreak\",-0.5,\"2000-01-01\","
        "false]}\n");
}

// RFC 4180: CR LF after every row, quotes around items holding a comma, a
// quote or a line break, a quote doubled; UTF-8 after a byte-order mark.
TEST(RecordsCliTest, CsvIsRfc4180WithTheDeletionFlagFirst) {
    TempFolder folder;
    const CliResult result =
        RunCli({"records", "--format", "csv", folder.write("people.dbf", People())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "\xEF\xBB\xBF"
              "deleted,NAME,AGE,BORN,OK\r\n"
              ",K\xc3\xb6ln,42,1980-05-17,true\r\n"
              "*,\"O'Hara, \"\"Jr\"\"\",,,\r\n"
              ",\"line\r\nbreak\",-0.5,2000-01-01,false\r\n");
}

TEST(RecordsCliTest, CsvQuotesFieldNamesThatNeedIt) {
    TempFolder folder;
    const std::string path = folder.write(
        "t.dbf", TableBuilder().version(0x8C).level7().field("a,\"b\"", 'C', 1).bytes());
    EXPECT_EQ(RunCli({"records", "--format=csv", path}).out,
              "\xEF\xBB\xBF"
              "deleted,\"a,\"\"b\"\"\"\r\n");
}

// --from and --count choose rows of the output, counting from 0; the
// heading always comes first.
TEST(RecordsCliTest, FromAndCountChooseTheRows) {
    TableBuilder table;
    table.field("N", 'N', 1);
    for (int i = 0; i < 5; ++i) {
        table.row({std::to_string(i)});
    }
    TempFolder folder;
    const std::string path = folder.write("t.dbf", table.bytes());
    struct Case {
        std::vector<std::string> options;
        std::string records;  // the recno of each line
    };
    for (const Case& c :
         {Case{{}, "01234"}, Case{{"--from", "2"}, "234"}, Case{{"--count", "2"}, "01"},
          Case{{"--from=1", "--count=3"}, "123"}, Case{{"--count", "3", "--from", "4"}, "4"},
          Case{{"--from", "5"}, ""}, Case{{"--from", "99999999999"}, ""},
          Case{{"--count", "0"}, ""}, Case{{"--from", "3", "--format", "csv"}, "34"}}) {
        std::vector<std::string> arguments{"records"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(path);
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 0);
        const bool csv = !c.options.empty() && c.options.back() == "csv";
        std::string expected = csv ? "\xEF\xBB\xBF"
                                     "deleted,N\r\n"
                                   : "{\"columns\":[{\"name\":\"N\",\"type\":\"N\",\"length\":1,"
                                     "\"decimals\":0}]}\n";
        for (const char n : c.records) {
            expected += csv ? std::string(",") + n + "\r\n"
                            : std::string("{\"recno\":") + n + ",\"deleted\":false,\"values\":[" +
                                  n + "]}\n";
        }
        EXPECT_EQ(result.out, expected) << testing::PrintToString(c.options);
    }
}

// A table of many records is read in pieces, several at a time: its rows
// still come in file order, every one once, to the last whole record.
TEST(RecordsCliTest, ManyRecordsComeInFileOrder) {
    constexpr int kRecords = 40000;  // some 400 KB, past several pieces
    TableBuilder table;
    table.field("N", 'N', 5).field("T", 'C', 4);
    for (int i = 0; i < kRecords; ++i) {
        const std::string number = std::to_string(i);
        table.row({std::string(5 - number.size(), ' ') + number, i % 3 ? "abc" : ""});
    }
    const std::size_t recordsAt = 32 + 2 * 32 + 1;
    const int kept = 30001;
    TempFolder folder;
    const std::string whole = folder.write("whole.dbf", table.bytes());
    const std::string cut =
        folder.write("cut.dbf", table.truncatedAt(recordsAt + kept * 10 + 7).bytes());
    const auto rows = [](int from, int to) {
        std::string out;
        for (int i = from; i < to; ++i) {
            out += "{\"recno\":" + std::to_string(i) + ",\"deleted\":false,\"values\":[" +
                   std::to_string(i) + (i % 3 ? ",\"abc\"]}\n" : ",\"\"]}\n");
        }
        return out;
    };
    const std::string heading =
        "{\"columns\":[{\"name\":\"N\",\"type\":\"N\",\"length\":5,\"decimals\":0},"
        "{\"name\":\"T\",\"type\":\"C\",\"length\":4,\"decimals\":0}]}\n";
    EXPECT_EQ(RunCli({"records", whole}).out, heading + rows(0, kRecords));
    EXPECT_EQ(RunCli({"records", cut}).out, heading + rows(0, kept));
    EXPECT_EQ(RunCli({"records", "--from", "6000", "--count", "20000", whole}).out,
              heading + rows(6000, 26000));
    EXPECT_EQ(RunCli({"records", "--from", "29000", "--count", "5000", cut}).out,
              heading + rows(29000, kept));
}

// A table long enough to be made into rows on several threads, in pages
// that decode through iconv: every thread decodes with the one decoder.
TEST(RecordsCliTest, TextsOfPagesDecodedThroughIconvComeOutWholeFromEveryThread) {
    const struct {
        std::uint8_t driver;
        std::string word, decoded;
    } cases[] = {
        {0x13, "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本 in Shift_JIS
        {0x00, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},          // été, with a .cpg of UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoded);
        TableBuilder builder;
        builder.languageDriver(c.driver).field("T", 'C', 12);
        std::string expected = "\xEF\xBB\xBF" "deleted,T\r\n";
        for (int i = 0; i < 30000; ++i) {
            builder.row({c.word + std::to_string(i)});
            expected += "," + c.decoded + std::to_string(i) + "\r\n";
        }
        TempFolder folder;
        if (c.driver == 0x00) {
            folder.write("t.cpg", "UTF-8");
        }
        const CliResult result =
            RunCli({"records", "--format", "csv", folder.write("t.dbf", builder.bytes())});
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out == expected) << result.out.substr(0, 200);
    }
}

// Texts and field names are decoded from the table's code page: a .cpg file
// beside it, else its language-driver byte, else Windows-1252; --encoding
// chooses another.
TEST(RecordsCliTest, TextsAreDecodedFromTheTablesCodePage) {
    // "Дом" in code page 866 is 84 AE AC, in Windows-1251 C4 EE EC; the name
    // byte 84 is "Д" in 866 and "„" in the Windows code pages.
    const auto table = [](std::uint8_t driver, const std::string& text) {
        return TableBuilder().languageDriver(driver).field("\x84", 'C', 3).row({text}).bytes();
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* cpg;  // beside the table, when given
        std::vector<std::string> options;
        std::string heading, value;
    };
    const Case cases[] = {
        {"LanguageDriver",
         table(0x65, "\x84\xae\xac"),
         nullptr,
         {},
         "\xd0\x94",
         "\xd0\x94\xd0\xbe\xd0\xbc"},
        {"NoDriverIsWindows1252",
         table(0x00, "\xc4\xee\xec"),
         nullptr,
         {},
         "\xe2\x80\x9e",
         "\xc3\x84\xc3\xae\xc3\xac"},
        {"CpgFile",
         table(0x65, "\xc4\xee\xec"),
         "1251",
         {},
         "\xe2\x80\x9e",
         "\xd0\x94\xd0\xbe\xd0\xbc"},
        {"EncodingOption",
         table(0x65, "\xc4\xee\xec"),
         nullptr,
         {"--encoding", "Windows-1251"},
         "\xe2\x80\x9e",
         "\xd0\x94\xd0\xbe\xd0\xbc"},
        {"EncodingOverTheCpgFile",
         table(0x03, "\x84\xae\xac"),
         "1252",
         {"--encoding=cp866"},
         "\xd0\x94",
         "\xd0\x94\xd0\xbe\xd0\xbc"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.cpg) {
            folder.write("t.cpg", c.cpg);
        }
        std::vector<std::string> arguments{"records"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(folder.write("t.dbf", c.bytes));
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.out, "{\"columns\":[{\"name\":\"" + c.heading +
                                  "\",\"type\":\"C\",\"length\":3,\"decimals\":0}]}\n"
                                  "{\"recno\":0,\"deleted\":false,\"values\":[\"" +
                                  c.value + "\"]}\n")
            << c.name;
    }
}

// Every line is UTF-8, whatever byte a damaged descriptor holds for a type.
TEST(RecordsCliTest, TypeLettersAreDecodedLikeTheNames) {
    TempFolder folder;
    const CliResult result =
        RunCli({"records",
                folder.write("t.dbf", TableBuilder().field("A", '\xdd', 1).row({"x"}).bytes())});
    EXPECT_EQ(result.out,
              "{\"columns\":[{\"name\":\"A\",\"type\":\"\xc3\x9d\",\"length\":1,\"decimals\":0}]}\n"
              "{\"recno\":0,\"deleted\":false,\"values\":[{\"unreadable\":\"x\"}]}\n");
}

// The file is named, and why it failed: the system's words for a file that
// does not open, else the engine's.
TEST(RecordsCliTest, ATableThatCannotBeOpenedExitsOneNamingItAndWhy) {
    TempFolder folder;
    struct Case {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {folder.path() + "/none.dbf", "No such file or directory"},
        {folder.write("file", "") + "/t.dbf", "Not a directory"},
        {folder.write("empty.dbf", ""), "Unexpected end of database file."},
        {folder.write("short.dbf", std::string(20, '\x03')), "Unexpected end of database file."},
        {folder.write("old.dbf", TableBuilder().version(0x02).bytes()),
         "The table is a dBase II table (version byte 0x02), which is not read."}};
    for (const Case& c : cases) {
        const CliResult result = RunCli({"records", c.path});
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_EQ(result.out, "") << c.path;
        EXPECT_EQ(result.err, "tabulon-cli: " + c.path + ": " + c.why + "\n");
    }
}

TEST(RecordsCliTest, UsageErrorsExitTwo) {
    TempFolder folder;
    const std::string path = folder.write("people.dbf", People());
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"records"},
             {"records", path, path},
             {"records", "--format", "xml", path},
             {"records", "--format"},
             {"records", "--from", "-1", path},
             {"records", "--from", "1x", path},
             {"records", "--count", "", path},
             {"records", "--encoding", "EBCDIC", path},
             {"data", "--count", "1", path},
             {"export", "csv", "--format", "csv", path, "out.csv"}}) {
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "") << testing::PrintToString(arguments);
        EXPECT_NE(result.err.find("Usage: tabulon-cli"), std::string::npos);
    }
}

}  // namespace
}  // namespace tabulon
