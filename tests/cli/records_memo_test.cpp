// Memo values as records prints them, from the memo files of dBase III, dBase
// IV and 7, FoxPro and Visual FoxPro, sound and damaged, found beside the
// table in any letter case.

#include <gtest/gtest.h>

#include "CliRun.h"
#include "MemoFileBuilder.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;
using Form = MemoFileBuilder::Form;

// The values of each record's JSON line, one string per record.
std::vector<std::string> Values(const CliResult& result) {
    std::vector<std::string> values;
    std::size_t at = result.out.find('\n') + 1;
    while (at < result.out.size()) {
        const std::size_t end = result.out.find('\n', at);
        const std::size_t start = result.out.find("\"values\":[", at) + 10;
        values.push_back(result.out.substr(start, end - 2 - start));
        at = end + 1;
    }
    return values;
}

// A ten-digit block number, as dBase and FoxPro 2 keep it.
std::string Pointer(std::uint32_t block) {
    const std::string digits = std::to_string(block);
    return std::string(10 - digits.size(), ' ') + digits;
}

std::string LittleEndian32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

TEST(RecordsMemoTest, DBase3MemosRunToTheFirstEndMark) {
    MemoFileBuilder memo(Form::DBase3);
    const std::uint32_t first = memo.memo("first memo\r\nsecond line");
    const std::uint32_t long_ = memo.memo(std::string(700, 'x') + "\xf6");
    TableBuilder table;
    table.version(0x83).field("NOTE", 'M', 10);
    for (const std::string& pointer :
         {Pointer(first), Pointer(long_), std::string(10, ' '), Pointer(0), Pointer(99),
          std::string("     12ab "), std::string("18446744073709551617"),
          std::string("0000000001")}) {
        table.rawRecord(" " + pointer.substr(0, 10));
    }
    TempFolder folder;
    folder.write("t.dbt", memo.bytes());
    const CliResult result = RunCli({"records", folder.write("t.dbf", table.bytes())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Values(result), (std::vector<std::string>{
                                  "\"first memo\\r\\nsecond line\"",
                                  "\"" + std::string(700, 'x') + "\xc3\xb6\"",
                                  "null",
                                  "null",
                                  "{\"unreadable\":\"        99\"}",
                                  "{\"unreadable\":\"     12ab \"}",
                                  "{\"unreadable\":\"1844674407\"}",
                                  "\"first memo\\r\\nsecond line\"",
                              }));
}

// A block number too large for any memo file is unreadable, never taken
// modulo 2^64 for a block that exists.
TEST(RecordsMemoTest, APointerPastEveryBlockIsUnreadable) {
    MemoFileBuilder memo(Form::DBase3);
    memo.memo("the only memo");
    TempFolder folder;
    folder.write("t.dbt", memo.bytes());
    const std::string path = folder.write(
        "t.dbf",
        TableBuilder().version(0x83).field("NOTE", 'M', 20).row({"18446744073709551617"}).bytes());
    EXPECT_EQ(Values(RunCli({"records", path})),
              (std::vector<std::string>{"{\"unreadable\":\"18446744073709551617\"}"}));
}

// FoxBASE+ wrote dBase III's memo files; so do the programs whose version
// byte no layout uses, as far as they write one.
TEST(RecordsMemoTest, FoxBaseMemosAreDBase3Memos) {
    for (const std::uint8_t version : {0xFB, 0x07}) {
        MemoFileBuilder memo(Form::DBase3);
        const std::uint32_t block = memo.memo("foxbase");
        TempFolder folder;
        folder.write("t.dbt", memo.bytes());
        const std::string path = folder.write(
            "t.dbf",
            TableBuilder().version(version).field("NOTE", 'M', 10).row({Pointer(block)}).bytes());
        EXPECT_EQ(Values(RunCli({"records", path})), (std::vector<std::string>{"\"foxbase\""}))
            << int(version);
    }
}

TEST(RecordsMemoTest, DBase3MemoWithoutAnEndMarkIsUnreadable) {
    std::string memo = MemoFileBuilder(Form::DBase3).bytes() + "runs to the end of the file";
    TempFolder folder;
    folder.write("t.dbt", memo);
    const std::string path = folder.write(
        "t.dbf", TableBuilder().version(0x83).field("NOTE", 'M', 10).row({Pointer(1)}).bytes());
    EXPECT_EQ(Values(RunCli({"records", path})),
              (std::vector<std::string>{"{\"unreadable\":\"         1\"}"}));
}

// A dBase III memo's end mark is looked for in its first mebibyte, so that a
// memo file of blocks without marks costs each pointer that much at most.
TEST(RecordsMemoTest, DBase3MemosEndWithinAMebibyte) {
    const std::size_t kMebibyte = 1 << 20;
    for (const std::size_t length : {kMebibyte - 1, kMebibyte}) {
        SCOPED_TRACE(length);
        const std::string memo = MemoFileBuilder(Form::DBase3).bytes() + std::string(length, 'x') +
                                 "\x1A" + std::string(600, '\0');
        TempFolder folder;
        folder.write("t.dbt", memo);
        const std::string path = folder.write(
            "t.dbf", TableBuilder().version(0x83).field("NOTE", 'M', 10).row({Pointer(1)}).bytes());
        EXPECT_EQ(
            Values(RunCli({"records", path})),
            (std::vector<std::string>{length < kMebibyte ? "\"" + std::string(length, 'x') + "\""
                                                         : "{\"unreadable\":\"         1\"}"}));
    }
}

// A table of 600 records of 211 bytes, every 25th from the fourth with a
// memo longer than records writes in one piece: some 155 records to a piece
// of the output, so they are made on several threads. expected: the values
// of each record's row.
std::string WriteLongMemoTable(TempFolder& folder, std::vector<std::string>& expected) {
    MemoFileBuilder memo(Form::DBase3);
    const std::string longText = std::string(70000, 'a') + "\"quoted\"" + std::string(10, 'z');
    const std::uint32_t longMemo = memo.memo(longText);
    const std::uint32_t shortMemo = memo.memo("short");
    TableBuilder table;
    table.version(0x83).field("NAME", 'C', 200).field("NOTE", 'M', 10);
    for (int i = 0; i < 600; ++i) {
        const bool isLong = i % 25 == 3;
        table.row({"r" + std::to_string(i), Pointer(isLong ? longMemo : shortMemo)});
        expected.push_back(
            "\"r" + std::to_string(i) + "\",\"" +
            (isLong ? std::string(70000, 'a') + "\\\"quoted\\\"" + std::string(10, 'z') : "short") +
            "\"");
    }
    folder.write("t.dbt", memo.bytes());
    return folder.write("t.dbf", table.bytes());
}

// Memo values longer than records writes in one piece are spilled as they
// are made, on whichever thread makes their rows: the output is still every
// row in file order.
TEST(RecordsMemoTest, LongMemosOnEveryThreadAreWrittenInFileOrder) {
    TempFolder folder;
    std::vector<std::string> expected;
    const CliResult result = RunCli({"records", WriteLongMemoTable(folder, expected)});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> values = Values(result);
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(values[i] == expected[i]) << "record " << i;
    }
}

// Under a filter, long values spill too, and only the matches asked for are
// written, whether the row that holds one is cut from a piece or spilled.
TEST(RecordsMemoTest, LongMemosOfTheMatchesAskedForAreWrittenInFileOrder) {
    TempFolder folder;
    std::vector<std::string> rows;
    const std::string path = WriteLongMemoTable(folder, rows);
    // The records whose names hold a 7: 114 of them, matches 15, 34, 53, 72,
    // 91 and 110 with a long memo.
    std::vector<std::string> matches;
    for (int i = 0; i < 600; ++i) {
        if (std::to_string(i).find('7') != std::string::npos) {
            matches.push_back(rows[static_cast<std::size_t>(i)]);
        }
    }
    const struct Case {
        std::vector<std::string> range;
        std::size_t from, to;
    } cases[] = {
        {{}, 0, matches.size()},
        {{"--from", "16"}, 16, matches.size()},
        {{"--from", "53", "--count", "1"}, 53, 54},
        {{"--from", "35", "--count", "57"}, 35, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<std::string> arguments{"records", "--where", "NAME", "contains", "7"};
        arguments.insert(arguments.end(), c.range.begin(), c.range.end());
        arguments.push_back(path);
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 0);
        const std::vector<std::string> values = Values(result);
        ASSERT_EQ(values.size(), c.to - c.from);
        for (std::size_t i = 0; i < values.size(); ++i) {
            ASSERT_TRUE(values[i] == matches[c.from + i]) << "match " << c.from + i;
        }
    }
}

// dBase IV and 7 blocks start FF FF 08 00 and a length that counts those 8
// bytes; the block size is the memo header's.
TEST(RecordsMemoTest, DBase4MemosAreAsLongAsTheirBlocksSay) {
    MemoFileBuilder memo(Form::DBase4, 64);
    const std::uint32_t text = memo.memo("a memo\x1f\x1a that goes on");
    const std::uint32_t binary = memo.memo(std::string("\x00\x01\x02", 3));
    const std::uint32_t damaged = memo.rawBlock("no block start here");
    const std::uint32_t tooShort =
        memo.rawBlock(std::string("\xFF\xFF\x08\x00\x07\x00\x00\x00", 8));
    const std::uint32_t tooLong = memo.rawBlock(std::string("\xFF\xFF\x08\x00\x00\x01\x00\x00", 8));
    TableBuilder table;
    table.version(0x8B).field("NOTE", 'M', 10).field("DATA", 'B', 10);
    table.row({Pointer(text), Pointer(binary)});
    table.row({Pointer(damaged), Pointer(tooShort)});
    table.row({Pointer(tooLong), Pointer(0)});
    TempFolder folder;
    folder.write("t.dbt", memo.bytes());
    const CliResult result = RunCli({"records", folder.write("t.dbf", table.bytes())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Values(result), (std::vector<std::string>{
                                  "\"a memo\\u001f\\u001a that goes on\",{\"base64\":\"AAEC\"}",
                                  "{\"unreadable\":\"         3\"},{\"unreadable\":\"         4\"}",
                                  "{\"unreadable\":\"         5\"},null",
                              }));
}

TEST(RecordsMemoTest, DBase7MemosAreDBase4Memos) {
    MemoFileBuilder memo(Form::DBase4);
    const std::uint32_t block = memo.memo("level 7");
    TempFolder folder;
    folder.write("t.dbt", memo.bytes());
    const std::string path = folder.write(
        "t.dbf",
        TableBuilder().version(0x8C).level7().field("NOTE", 'M', 10).row({Pointer(block)}).bytes());
    EXPECT_EQ(Values(RunCli({"records", path})), (std::vector<std::string>{"\"level 7\""}));
}

// FoxPro's memo header fills 512 bytes whatever the block size; each block
// gives its type (1 text) and length, big-endian.
TEST(RecordsMemoTest, FoxProMemosAreTypedBlocks) {
    MemoFileBuilder memo(Form::FoxPro, 64);
    const std::uint32_t text = memo.memo("caf\xe9", 1);
    const std::uint32_t picture = memo.memo("PIC", 0);
    const std::uint32_t object = memo.memo("OLE", 2);
    const std::uint32_t tooLong = memo.rawBlock(std::string("\x00\x00\x00\x01\x00\x00\x10\x00", 8));
    TableBuilder table;
    table.version(0xF5).field("NOTE", 'M', 10).field("PIC", 'P', 10).field("OLE", 'G', 10);
    table.row({Pointer(text), Pointer(picture), Pointer(object)});
    table.row({Pointer(picture), Pointer(tooLong), Pointer(2)});
    TempFolder folder;
    folder.write("t.fpt", memo.bytes());
    const CliResult result = RunCli({"records", folder.write("t.dbf", table.bytes())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Values(result), (std::vector<std::string>{
                                  "\"caf\xc3\xa9\",{\"base64\":\"UElD\"},{\"base64\":\"T0xF\"}",
                                  // A memo field holding a picture shows it as binary; block 2
                                  // lies in the memo header.
                                  "{\"base64\":\"UElD\"},{\"unreadable\":\"        11\"},"
                                  "{\"unreadable\":\"         2\"}",
                              }));
}

// Visual FoxPro keeps four-byte little-endian block numbers (blanks, as
// some converters leave them, point to no memo); a memo field flagged binary
// and the G, P and W fields hold binary memos.
TEST(RecordsMemoTest, VisualFoxProMemosHaveFourBytePointers) {
    MemoFileBuilder memo(Form::FoxPro, 64);
    const std::uint32_t text = memo.memo("text \xe9");
    const std::uint32_t bytes = memo.memo(std::string("\x00\xff", 2));
    TableBuilder table;
    table.version(0x30).backlink();
    table.field("NOTE", 'M', 4).field("RAW", 'M', 4).flags(0x04).field("BLOB", 'W', 4);
    table.field("PIC", 'G', 4);
    table.rawRecord(" " + LittleEndian32(text) + LittleEndian32(text) + LittleEndian32(bytes) +
                    LittleEndian32(0));
    table.rawRecord(" " + LittleEndian32(1) + LittleEndian32(999) + std::string(4, ' ') +
                    LittleEndian32(bytes));
    TempFolder folder;
    folder.write("t.fpt", memo.bytes());
    const CliResult result = RunCli({"records", folder.write("t.dbf", table.bytes())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Values(result),
              (std::vector<std::string>{
                  "\"text \xc3\xa9\",{\"base64\":\"dGV4dCDp\"},{\"base64\":\"AP8=\"},null",
                  "{\"unreadable\":\"\\u0001\\u0000\\u0000\\u0000\"},"
                  "{\"unreadable\":\"\xc3\xa7\\u0003\\u0000\\u0000\"},null,{\"base64\":\"AP8=\"}",
              }));
}

// Only Visual FoxPro gives a descriptor's byte 18 a meaning (its field
// flags); dBase III and IV reserve it, and some of their writers leave bytes
// there.
TEST(RecordsMemoTest, OnlyVisualFoxProFlagsMemosBinary) {
    MemoFileBuilder memo(Form::DBase3);
    const std::uint32_t block = memo.memo("text");
    TempFolder folder;
    folder.write("t.dbt", memo.bytes());
    const std::string path = folder.write("t.dbf", TableBuilder()
                                                       .version(0x83)
                                                       .field("NOTE", 'M', 10)
                                                       .flags(0x06)
                                                       .row({Pointer(block)})
                                                       .bytes());
    EXPECT_EQ(Values(RunCli({"records", path})), (std::vector<std::string>{"\"text\""}));
}

TEST(RecordsMemoTest, TheMemoFileIsFoundInAnyLetterCase) {
    struct Case {
        const char* table;
        const char* memo;
        Form form;
        std::uint8_t version;
    };
    for (const Case& c :
         {Case{"T.DBF", "t.dbt", Form::DBase3, 0x83}, Case{"t.dbf", "T.DBT", Form::DBase4, 0x8B},
          Case{"Tab.Dbf", "tAB.fPt", Form::FoxPro, 0xF5}}) {
        MemoFileBuilder memo(c.form);
        const std::uint32_t block = memo.memo("found");
        TempFolder folder;
        folder.write(c.memo, memo.bytes());
        const std::string path = folder.write(
            c.table,
            TableBuilder().version(c.version).field("NOTE", 'M', 10).row({Pointer(block)}).bytes());
        const CliResult result = RunCli({"records", path});
        EXPECT_EQ(result.err, "") << c.memo;
        EXPECT_EQ(Values(result), (std::vector<std::string>{"\"found\""})) << c.memo;
    }
}

// Without its memo file the table still reads: the memo values it points to
// are unreadable, and standard error says so once.
TEST(RecordsMemoTest, AMissingMemoFileIsSaidOnceAndTheTableStillReads) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", TableBuilder()
                                                       .version(0x83)
                                                       .field("NAME", 'C', 3)
                                                       .field("NOTE", 'M', 10)
                                                       .row({"Ann", Pointer(1)})
                                                       .row({"Bob", Pointer(0)})
                                                       .row({"Cy", Pointer(2)})
                                                       .bytes());
    const CliResult result = RunCli({"records", path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "The memo file of " + path +
                              " is missing: its memo values are shown as unreadable.\n");
    EXPECT_EQ(Values(result), (std::vector<std::string>{
                                  "\"Ann\",{\"unreadable\":\"         1\"}",
                                  "\"Bob\",null",
                                  "\"Cy\",{\"unreadable\":\"         2\"}",
                              }));
}

}  // namespace
}  // namespace tabulon
