/*
 * Exports small built tables to CSV and workbook files and checks what ends up on disk. The CSV is
 * read back by a separate reader, while the workbook tests look at the XML of single cells, at the
 * cutting of long texts and at the move to a second sheet. The failure tests run once for each of
 * the two formats. They start with an earlier file at the target path, and it must be kept whole
 * unless the export completes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "BuiltTable.h"
#include "FolderEntries.h"
#include "TableBuilder.h"
#include "WorkbookMembers.h"
#include "export/RowsExport.h"

namespace tabulon::writers {
namespace {

using namespace test;

// A progress callback that lets the export run on; returning false is what stops it.
bool Always(std::int64_t, std::int64_t) {
    return true;
}

// The columns come in the order of the names asked for, which need not be the table's. The
// pointers refer to columns of the table, so the table must outlive them.
std::vector<const Column*> ColumnsNamed(const BuiltTable& table,
                                        const std::vector<std::string>& names) {
    std::vector<const Column*> columns;
    for (const std::string& name : names) {
        columns.push_back(&table.ColumnNamed(name));
    }
    return columns;
}

const CodePageInfo& Windows1252() {
    return *FindCodePage("Windows-1252");
}

// Digits keep an item's own line breaks and commas apart from those that separate rows and items
// in the printed lines.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as E9 would be negative and index
        // before the digits. As unsigned it gives 14 and 9, so "e9".
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// The rows of a CSV file as Python's csv module reads them (RFC 4180), each a
// line of its items' UTF-8 bytes in hexadecimal, separated by commas.
std::string ReadBackWithPython(const std::string& csv) {
    // An empty newline setting keeps a CR LF inside a quoted item as it is, utf-8-sig drops a
    // leading byte order mark, and strict makes the reader fail on malformed quoting instead of
    // guessing. The shell takes the script in single quotes, so the script's own strings use
    // double ones.
    const std::string command =
        "/usr/bin/python3 -c 'import csv, sys\n"
        "with open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\") as f:\n"
        "    for row in csv.reader(f, strict=True):\n"
        "        print(\",\".join(item.encode().hex() for item in row))\n' '" +
        csv + "'";
    return CommandOutput(command);
}

TEST(RowsExportCsvTest, AnRfc4180ReaderReadsBackTheRowsAndColumnsInTheirOrder) {
    if (access("/usr/bin/python3", X_OK) != 0) {
        GTEST_SKIP() << "needs /usr/bin/python3";
    }
    MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
    // The memo texts go in before the table is built, since the rows need their pointers and the
    // memo's bytes are taken along with the table's.
    const std::vector<std::string> blocks =
        MemoPointers(memo, {"line one\r\nline two, with \"quotes\"", "\x80 and \xfc", ""});
    const BuiltTable table(TableBuilder()
                               .field("NAME", 'C', 12)
                               .field("AMOUNT", 'N', 8, 2)
                               .field("NOTES", 'M', 10)
                               .row({"Say \"hi\", ok", "1.5", blocks[0]})
                               .row({"plain", "2", ""})
                               .deletedRow({"  Zo\xeb", "-3", blocks[1]})
                               .row({"", "", blocks[2]})
                               .bytes(),
                           memo.bytes());
    const std::string csv = table.Folder().path() + "/rows.csv";
    // Records are numbered from 0 with deleted ones counted, so 2 is the deleted row. The list is
    // out of order and leaves out record 1, to show that the export follows the list and not the
    // table.
    const records::RecordList rows = {3, 0, 2};
    const RowsExportOutcome outcome =
        ExportRows(*table, ColumnsNamed(table, {"AMOUNT", "NOTES", "NAME"}), &rows, RowFormat::Csv,
                   csv, Windows1252(), Always);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.rows, 3);
    EXPECT_EQ(outcome.message, "");
    // The header is not among the 3 rows counted. A mark column comes before the chosen ones, with
    // "*" for a deleted record. The byte 80 is the euro sign in Windows-1252 and becomes three
    // bytes in UTF-8, and the blanks before a name stay.
    const std::vector<std::vector<std::string>> expected = {
        {"deleted", "AMOUNT", "NOTES", "NAME"},
        {"", "", "", ""},
        {"", "1.5", "line one\r\nline two, with \"quotes\"", "Say \"hi\", ok"},
        {"*", "-3", "\xe2\x82\xac and \xc3\xbc", "  Zo\xc3\xab"},
    };
    std::string lines;
    for (const std::vector<std::string>& row : expected) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            lines += (i ? "," : "") + Hex(row[i]);
        }
        lines += "\n";
    }
    EXPECT_EQ(ReadBackWithPython(csv), lines);
}

// The second row holds values that a spreadsheet number cannot carry faithfully, next to the
// extremes of those that it can. The third has blank, zero and negative zero values.
TEST(RowsExportWorkbookTest, CellsAreTypedFromTheValues) {
    const BuiltTable table(
        TableBuilder()
            .version(0x30)
            .field("NAME", 'C', 8)
            .field("AMOUNT", 'N', 20, 1)
            .field("BORN", 'D', 8)
            .field("OK", 'L', 1)
            .field("COUNT", 'I', 4)
            .field("PRICE", 'Y', 8)
            .field("RATIO", 'B', 8)
            .field("STAMP", 'T', 8)
            .row({"Ren\xe9", "12.50", "20000101", "T", LittleEndian(7, 4), LittleEndian(125000, 8),
                  DoubleBytes(0.5), VfpDateTime(2460448, 43200000)})
            .row({"", "12345678901234567.5", "19000228", "?", LittleEndian(0x80000000u, 4),
                  LittleEndian(static_cast<std::uint64_t>(-1), 8),
                  DoubleBytes(std::numeric_limits<double>::infinity()), VfpDateTime(2415021, 0)})
            .row({"  x", "", "19000301", "F", LittleEndian(0, 4), LittleEndian(0, 8),
                  DoubleBytes(-0.0), VfpDateTime(0, 0)})
            .bytes());
    // Checked first, because the table is dereferenced from here on.
    ASSERT_TRUE(table);
    const std::string workbook = table.Folder().path() + "/rows.xlsx";
    std::vector<const Column*> columns;
    for (const Column& column : table->Columns()) {
        columns.push_back(&column);
    }
    const RowsExportOutcome outcome =
        ExportRows(*table, columns, nullptr, RowFormat::Workbook, workbook, Windows1252(), Always);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.rows, 3);
    EXPECT_EQ(outcome.cutTexts, 0);
    const std::string sheet = WorkbookMember(workbook, "xl/worksheets/sheet1.xml");
    // Row 1 is the header, so the three records are rows 2 to 4. Currency is stored in
    // ten-thousandths: 125000 gives 12.5 and -1 gives -0.0001. Noon is half a day, hence 45429.5.
    // Spreadsheets count a 29 February 1900 that never was, so 1 March 1900 is day 61 and earlier
    // dates are written as text. So are infinity and a number of 18 digits.
    const std::pair<const char*, std::string> cells[] = {
        {"A1", "<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>NAME</t></is></c>"},
        {"H1", "<c r=\"H1\" s=\"1\" t=\"inlineStr\"><is><t>STAMP</t></is></c>"},
        {"A2", InlineText("A2", "Ren\xc3\xa9")},
        {"B2", Number("B2", "12.5")},
        {"C2", Number("C2", "36526", " s=\"2\"")},
        {"D2", Number("D2", "1", " t=\"b\"")},
        {"E2", Number("E2", "7")},
        {"F2", Number("F2", "12.5")},
        {"G2", Number("G2", "0.5")},
        {"H2", Number("H2", "45429.5", " s=\"3\"")},
        {"A3", ""},
        {"B3", InlineText("B3", "12345678901234567.5")},
        {"C3", InlineText("C3", "1900-02-28")},
        {"D3", ""},
        {"E3", Number("E3", "-2147483648")},
        {"F3", Number("F3", "-0.0001")},
        {"G3", InlineText("G3", "Infinity")},
        {"H3", InlineText("H3", "1900-01-01 00:00:00")},
        {"A4", InlineText("A4", "  x")},
        {"B4", ""},
        {"C4", Number("C4", "61", " s=\"2\"")},
        {"D4", Number("D4", "0", " t=\"b\"")},
        {"G4", Number("G4", "0")},
        {"H4", ""},
        {"A5", ""},
    };
    // An expected empty string means that the sheet has no such cell: a blank value writes none,
    // and row 5 is past the last record.
    for (const auto& [ref, xml] : cells) {
        EXPECT_EQ(CellXml(sheet, ref), xml) << ref;
    }
    // The sheet takes its name from the table's file, t.dbf.
    EXPECT_NE(WorkbookMember(workbook, "xl/workbook.xml").find("<sheet name=\"t\" sheetId=\"1\""),
              std::string::npos);
    EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                         "state=\"frozen\"/>"),
              std::string::npos);
    const std::string styles = WorkbookMember(workbook, "xl/styles.xml");
    EXPECT_NE(styles.find("<font><b/>"), std::string::npos);
    EXPECT_NE(styles.find("formatCode=\"yyyy-mm-dd\""), std::string::npos);
    EXPECT_NE(styles.find("formatCode=\"yyyy-mm-dd hh:mm:ss\""), std::string::npos);
}

// The characters of the inline text of a cell's XML.
std::string CellText(const std::string& xml) {
    // The search for "<t" passes over the cell's t="inlineStr", which has no bracket before it.
    // Going on to the next ">" skips attributes the text element may have.
    const std::size_t start = xml.find('>', xml.find("<t")) + 1;
    return xml.substr(start, xml.find("</t>") - start);
}

TEST(RowsExportWorkbookTest, LongTextsAreCutToACellAndCountedBinaryAndUnreadableAsText) {
    // The limit of a cell counts UTF-16 units and not letters or bytes: these 20,000 characters
    // make 40,000 units, so they are too long although their number is below 32,767.
    std::string smiles;
    for (int i = 0; i < 20000; ++i) {
        smiles += "\xf0\x9f\x98\x80";  // U+1F600, two UTF-16 units
    }
    // A memo file in UTF-8, so that it can hold the smiles.
    MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
    const std::vector<std::string> blocks =
        MemoPointers(memo, {std::string(40000, 'a'), smiles, "short", "abc"});
    const BuiltTable table(TableBuilder()
                               .field("NOTES", 'M', 10)
                               .field("PICTURE", 'P', 10)
                               .row({blocks[0], blocks[3]})
                               .row({blocks[1], "      9999"})
                               .row({blocks[2], ""})
                               .bytes(),
                           memo.bytes());
    const std::string workbook = table.Folder().path() + "/rows.xlsx";
    const RowsExportOutcome outcome =
        ExportRows(*table, ColumnsNamed(table, {"NOTES", "PICTURE"}), nullptr, RowFormat::Workbook,
                   workbook, *FindCodePage("UTF-8"), Always);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.cutTexts, 2);
    EXPECT_EQ(outcome.message,
              "2 texts were longer than a cell holds and were cut at 32,767 characters.");
    const std::string sheet = WorkbookMember(workbook, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(CellText(CellXml(sheet, "A2")), std::string(32767, 'a'));
    // 32,767 is odd and each character takes two units, so 16,383 of them fit (32,766 units,
    // 65,532 bytes). Filling the last unit would leave half a character.
    EXPECT_EQ(CellText(CellXml(sheet, "A3")), smiles.substr(0, 4 * 16383));
    EXPECT_EQ(CellXml(sheet, "A4"), InlineText("A4", "short"));
    // Binary content is replaced by a note of its size, here the three bytes of "abc". In the next
    // row the pointer 9999 leads to no memo, and the cell shows the pointer itself with its
    // blanks.
    EXPECT_EQ(CellXml(sheet, "B2"), InlineText("B2", "(binary, 3 bytes)"));
    EXPECT_EQ(CellXml(sheet, "B3"), InlineText("B3", "      9999"));
    EXPECT_EQ(CellXml(sheet, "B4"), "");
}

// A sheet holds 1,048,576 rows, the header's among them: the rows past them
// go on in a sheet of their own, begun with the same header.
TEST(RowsExportWorkbookTest, RowsPastASheetsRowsGoOnInTheNextSheet) {
    const BuiltTable table(TableBuilder().field("N", 'N', 3).row({"42"}).bytes());
    // Record 0 is listed 1,048,576 times, which needs no table of that size and shows that
    // duplicates are kept. With the header, the first sheet has room for 1,048,575 of them, so
    // exactly one row is left for the second.
    const records::RecordList rows(1048576, 0);
    const std::string workbook = table.Folder().path() + "/rows.xlsx";
    const RowsExportOutcome outcome =
        ExportRows(*table, ColumnsNamed(table, {"N"}), &rows, RowFormat::Workbook, workbook,
                   Windows1252(), Always);
    ASSERT_TRUE(outcome) << outcome.message;
    // Rows are counted across both sheets, without the two headers.
    EXPECT_EQ(outcome.rows, 1048576);
    const std::string sheets = WorkbookMember(workbook, "xl/workbook.xml");
    EXPECT_NE(sheets.find("<sheet name=\"t\" sheetId=\"1\""), std::string::npos);
    EXPECT_NE(sheets.find("<sheet name=\"t (2)\" sheetId=\"2\""), std::string::npos);
    const std::string second = WorkbookMember(workbook, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(CellXml(second, "A1"), "<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>N</t></is></c>");
    EXPECT_EQ(CellXml(second, "A2"), Number("A2", "42"));
    EXPECT_EQ(CellXml(second, "A3"), "");
}

const char kEarlier[] = "an earlier file";

// Each test gets a fresh table of 3,000 rows and a file named "out" beside it, which most of the
// exports here aim at.
class RowsExportFailureTest : public testing::TestWithParam<RowFormat> {
protected:
    RowsExportFailureTest() : table(Rows()), earlier(table.Folder().write("out", kEarlier)) {}

    static std::string Rows() {
        TableBuilder builder;
        builder.field("TEXT", 'C', 60).field("N", 'N', 8);
        // The multiplier and 10007 have no common factor, so the 3,000 texts all differ: rows 1
        // and 2 hold "row 7919" and "row 5831". The output has to be longer than the 4,096 bytes
        // that the write failure test allows.
        for (int i = 0; i < 3000; ++i) {
            builder.row({"row " + std::to_string(i * 7919 % 10007), std::to_string(i)});
        }
        return builder.bytes();
    }

    RowsExportOutcome Export(const std::string& path, const records::RecordList* rows = nullptr,
                             const Progress& progress = Always) {
        return ExportRows(*table, ColumnsNamed(table, {"N", "TEXT"}), rows, GetParam(), path,
                          Windows1252(), progress);
    }

    // The listing is checked as well as the bytes, since a half-written file left under another
    // name would show up there.
    void ExpectEarlierFileKept() {
        EXPECT_EQ(ReadFileBytes(earlier), kEarlier);
        EXPECT_EQ(FolderEntries(table.Folder().path()), (std::set<std::string>{"out", "t.dbf"}));
    }

    // This must stay declared before the path below: members are initialized in the order of
    // declaration, and the earlier file is written into this table's folder.
    BuiltTable table;
    std::string earlier;
};

TEST_P(RowsExportFailureTest, AFileThatCannotBeCreatedSaysSo) {
    // Read before the exports, so that the last check can show that aiming at the table itself did
    // not change it.
    const std::string tableBytes = ReadFileBytes(table.Path());
    struct Case {
        std::string path;
        const char* message;
    };
    // The three paths are a folder, a file in a folder that does not exist, and the table's own
    // file. The last could be opened for writing, so it needs a refusal of its own.
    for (const Case& c :
         {Case{table.Folder().path(), "The file could not be created."},
          Case{table.Folder().path() + "/no/out", "The file could not be created."},
          Case{table.Path(),
               "The rows cannot be saved onto the table or its memo or .cpg file."}}) {
        SCOPED_TRACE(c.path);
        const RowsExportOutcome outcome = Export(c.path);
        EXPECT_EQ(outcome.end, RowsExportOutcome::End::NotCreated);
        EXPECT_EQ(outcome.message, c.message);
        ExpectEarlierFileKept();
    }
    EXPECT_EQ(ReadFileBytes(table.Path()), tableBytes);
}

TEST_P(RowsExportFailureTest, ARecordTheTableDoesNotHoldLeavesTheEarlierFile) {
    // The table holds records 0 to 2999, so 3000 is the first number past its end. Two good
    // records come before it, so the failure comes after rows have been read.
    const records::RecordList rows = {0, 1, 3000, 2};
    const RowsExportOutcome outcome = Export(earlier, &rows);
    EXPECT_EQ(outcome.end, RowsExportOutcome::End::NotRead);
    EXPECT_EQ(outcome.message, "The table could not be read.");
    ExpectEarlierFileKept();
}

// A file-size limit makes the writes fail part way, as a full disk does.
TEST_P(RowsExportFailureTest, AWriteFailureLeavesTheEarlierFile) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Copying the saved limits keeps the hard limit as it was. Lowering that too would stop an
    // unprivileged process from raising the soft one again.
    rlimit small = saved;
    small.rlim_cur = 4096;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the export can report.
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const RowsExportOutcome outcome = Export(earlier);
    // Both settings hold for the whole process, so they are put back before the checks, which may
    // print, and before other tests write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(outcome.end, RowsExportOutcome::End::NotWritten);
    EXPECT_EQ(outcome.message, "The file could not be written.");
    ExpectEarlierFileKept();
}

TEST_P(RowsExportFailureTest, AStopLeavesTheEarlierFileAtAnyPoint) {
    // The first report, one on the way, and the last word once all is written.
    for (const std::int64_t stopAt : {0, 2048, 3000}) {
        SCOPED_TRACE(stopAt);
        std::vector<std::pair<std::int64_t, std::int64_t>> reports;
        const RowsExportOutcome outcome =
            Export(earlier, nullptr, [&](std::int64_t done, std::int64_t total) {
                reports.emplace_back(done, total);
                // The answer turns false once the count reaches the chosen point. For 2048, the
                // reports of 0 and 1024 pass and the third stops the export. For 3000, the refusal
                // comes after the last row and must still keep the new file from replacing the
                // earlier one.
                return done < stopAt;
            });
        EXPECT_EQ(outcome.end, RowsExportOutcome::End::Stopped);
        EXPECT_EQ(outcome.message, "");
        // The refused report must be the last: nothing is reported after a stop.
        EXPECT_EQ(reports.back(), std::make_pair(stopAt, std::int64_t{3000}));
        ExpectEarlierFileKept();
    }
}

TEST_P(RowsExportFailureTest, ACompleteFileReplacesTheEarlierOne) {
    std::vector<std::int64_t> reports;
    const RowsExportOutcome outcome =
        Export(earlier, nullptr, [&](std::int64_t done, std::int64_t total) {
            reports.push_back(done);
            // A wrong total would stop the export, so this checks the total at each report.
            return total == 3000;
        });
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.rows, 3000);
    // A report comes at the start, after each 1,024 rows and at the end, even though the last
    // stretch has just 952.
    EXPECT_EQ(reports, (std::vector<std::int64_t>{0, 1024, 2048, 3000}));
    EXPECT_NE(ReadFileBytes(earlier), kEarlier);
    EXPECT_EQ(FolderEntries(table.Folder().path()), (std::set<std::string>{"out", "t.dbf"}));
}

// The function gives the cases readable names in place of the numbers 0 and 1.
INSTANTIATE_TEST_SUITE_P(BothFormats, RowsExportFailureTest,
                         testing::Values(RowFormat::Csv, RowFormat::Workbook),
                         [](const testing::TestParamInfo<RowFormat>& info) {
                             return info.param == RowFormat::Csv ? "Csv" : "Workbook";
                         });

}  // namespace
}  // namespace tabulon::writers
