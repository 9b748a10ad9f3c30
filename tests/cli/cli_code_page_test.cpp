/*
 * Checks which code page the command line reads a table's texts in, and where it leaves the stored
 * bytes alone. The same Russian word is stored in two code pages under different language driver
 * bytes, and the output is searched for its UTF-8 form or for the raw bytes. Listings need --utf8
 * to decode, spreadsheets decode without it, and the classic CSV export keeps the bytes. The last
 * test covers --encoding auto, where the texts themselves decide if the table names no page.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "CliRun.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// "Привет" as CP866 and as Windows-1251 stores it, and in UTF-8.
const std::string kCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::string kUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

// The header's byte and the bytes of greeting are set independently, so a test can make them
// disagree. WORD is 6 wide: the Russian word fills it, while "hello" is padded and lists as "hello
// ".
std::string Table(std::uint8_t languageDriver, const std::string& greeting) {
    return TableBuilder()
        .languageDriver(languageDriver)
        .field("WORD", 'C', 6)
        .row({"hello"})
        .row({greeting})
        .bytes();
}

std::string SheetXml(const std::string& workbook) {
    std::string xml;
    // unzip -p writes the sheet to the pipe, and pclose runs on every way out. Without a pipe the
    // loop does not start and the result is empty, which makes the caller's search for the word
    // fail.
    std::unique_ptr<FILE, int (*)(FILE*)> unzip(
        popen(("unzip -p '" + workbook + "' xl/worksheets/sheet1.xml").c_str(), "r"), pclose);
    char buffer[4096];
    for (std::size_t read; unzip && (read = fread(buffer, 1, sizeof buffer, unzip.get())) > 0;) {
        xml.append(buffer, read);
    }
    return xml;
}

TEST(CliCodePageTest, Utf8DecodesTheListingFromTheTablesCodePage) {
    TempFolder folder;
    const std::string cp866 = folder.write("cp866.dbf", Table(0x65, kCp866));
    // Without --utf8 the stored bytes pass through unchanged. The listing runs from the last
    // record to the first, so record 1 comes before record 0.
    EXPECT_EQ(RunCli({"data", cp866}).out, "RecNo\tWORD\n    1\t" + kCp866 + "\n    0\thello \n");
    EXPECT_EQ(RunCli({"--utf8", "data", cp866}).out,
              "RecNo\tWORD\n    1\t" + kUtf8 + "\n    0\thello \n");
    // A .cpg file beside the table names the code page before the header does.
    const std::string cp1251 = folder.write("named.dbf", Table(0x65, kCp1251));
    folder.write("named.cpg", "ANSI 1251");
    EXPECT_EQ(RunCli({"--utf8", "data", cp1251}).out,
              "RecNo\tWORD\n    1\t" + kUtf8 + "\n    0\thello \n");
    // The option names the same page as the header here, so the output must stay the same.
    EXPECT_EQ(RunCli({"--utf8", "--encoding", "CP866", "data", cp866}).out,
              "RecNo\tWORD\n    1\t" + kUtf8 + "\n    0\thello \n");
}

TEST(CliCodePageTest, Utf8QueryMatchesTheTextAsTheTableHoldsIt) {
    TempFolder folder;
    const std::string cp866 = folder.write("cp866.dbf", Table(0x65, kCp866));
    // Without --utf8 the 12 bytes of the UTF-8 word are compared as they are with a 6-byte field,
    // so only the heading is printed.
    EXPECT_EQ(RunCli({"query", kUtf8, cp866}).out, "RecNo\tWORD\n");
    const CliResult found = RunCli({"--utf8", "query", kUtf8, cp866});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "RecNo\tWORD\n    1\t" + kUtf8 + "\n");
    // The page this table names has no Cyrillic letters, so the criteria cannot be turned into its
    // bytes. That is an error with status 1, not a search without matches.
    const CliResult refused =
        RunCli({"--utf8", "query", kUtf8, folder.write("latin.dbf", Table(0x03, "hi"))});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "Sorry! the search criteria hold a character this table cannot contain\n");
}

TEST(CliCodePageTest, SpreadsheetTextsAreDecodedFromTheTableOrTheChosenCodePage) {
    TempFolder folder;
    const std::string cp866 = folder.write("cp866.dbf", Table(0x65, kCp866));
    const std::string detected = folder.path() + "/detected.xlsx";
    // Asserted, since the next line reads the workbook that this command writes.
    ASSERT_EQ(RunCli({"export", "xlsx", cp866, detected}).status, 0);
    EXPECT_NE(SheetXml(detected).find(kUtf8), std::string::npos);
    const std::string chosen = folder.path() + "/chosen.xlsx";
    const std::string cp1251 = folder.write("cp1251.dbf", Table(0x65, kCp1251));
    // The header still names CP866 while the bytes are Windows-1251, so the word comes out right
    // only if the option overrules the header.
    ASSERT_EQ(RunCli({"--encoding", "Windows-1251", "export", "xlsx", cp1251, chosen}).status, 0);
    EXPECT_NE(SheetXml(chosen).find(kUtf8), std::string::npos);
    // The CSV keeps the table's bytes whatever code page is chosen.
    const std::string csv = folder.path() + "/t.csv";
    ASSERT_EQ(RunCli({"--encoding", "UTF-8", "export", "csv", cp866, csv}).status, 0);
    EXPECT_EQ(ReadFileBytes(csv), "\"WORD\",\r\n\"hello\",\r\n\"" + kCp866 + "\",\r\n");
}

// --encoding auto reads a table that names no code page in the one its
// texts tell, and says so where they do not tell it with confidence; a page the
// table names stands; the classic commands keep their own rules.
TEST(CliCodePageTest, AutoReadsTheCodePageTheTextsTell) {
    TempFolder folder;
    const std::string unnamed = folder.write(
        "unnamed.dbf",
        TableBuilder().languageDriver(0).field("WORD", 'C', 6).row({"hello"}).row({kCp866}).row({kCp866}).bytes());
    const CliResult guessed = RunCli({"records", "--encoding", "auto", "--format", "csv", unnamed});
    // The byte order mark is a literal of its own because the d and e of "deleted" are hex digits
    // and would be read as part of the last escape. An empty error stream below means the guess
    // was made with confidence.
    EXPECT_EQ(guessed.out, "\xEF\xBB\xBF" "deleted,WORD\r\n,hello\r\n," + kUtf8 + "\r\n," + kUtf8 + "\r\n");
    EXPECT_EQ(guessed.err, "");
    // The file's name without its extension serves as the table name, and _recno counts from 0, so
    // 1 is the first Russian record.
    EXPECT_EQ(RunCli({"sql", "SELECT WORD FROM unnamed WHERE _recno = 1", unnamed, "--encoding", "auto",
                      "--format", "csv"})
                  .out,
              "\xEF\xBB\xBF" "WORD\r\n" + kUtf8 + "\r\n");
    const CliResult counted =
        RunCli({"values", unnamed, "WORD", "--encoding", "auto", "--format", "csv"});
    EXPECT_EQ(counted.status, 0) << counted.err;
    // The word stands in two records, hence the count 2 right after it.
    EXPECT_NE(counted.out.find(kUtf8 + ",2,"), std::string::npos) << counted.out;
    const std::string named = folder.write("named.dbf", Table(0xC9, kCp866));  // names 1251
    // No guess is made here: the CP866 bytes are read as the 1251 the header names and come out as
    // other letters, 0x8F as U+040F instead of U+041F.
    EXPECT_EQ(RunCli({"records", "--encoding", "auto", "--format", "csv", named}).out,
              "\xEF\xBB\xBF" "deleted,WORD\r\n,hello\r\n,\xD0\x8F\xD0\xB0\xD0\x81\xD1\x9E\xD2\x90\xD0\xB2\r\n");
    // One letter: 850 reads "Rumõnien" as well as 1252 "Rumänien".
    const std::string close = folder.write("close.dbf", TableBuilder().languageDriver(0).field("C", 'C', 8).row({"Rum\xE4nien"}).bytes());
    const CliResult told = RunCli({"records", "--encoding", "auto", close});
    EXPECT_EQ(told.status, 0);
    // rfind from position 0 tests how the message begins. The pages named in it are left open;
    // what counts is that the doubt is told while the status stays 0.
    EXPECT_EQ(told.err.rfind("tabulon-cli: " + close + ": code page ", 0), 0u) << told.err;
    EXPECT_NE(told.err.find(" guessed from the texts without confidence (next: "), std::string::npos)
        << told.err;
    // Plain ASCII reads alike in every page: nothing to say.
    const std::string ascii = folder.write("ascii.dbf", Table(0x00, "plain "));
    const CliResult plain = RunCli({"records", "--encoding", "auto", ascii});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    // The same table that records could guess is refused by data, as a usage error with status 2.
    const CliResult classic = RunCli({"--encoding", "auto", "--utf8", "data", unnamed});
    EXPECT_EQ(classic.status, 2);
    EXPECT_EQ(classic.err.rfind("tabulon-cli: --encoding auto guesses the code page for records, sql, profile, values and the database exports\n", 0), 0u);
}

}  // namespace
}  // namespace tabulon
