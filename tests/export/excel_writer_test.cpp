#include <gtest/gtest.h>
#include <locale.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "FolderEntries.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "WorkbookMembers.h"
#include "export/ExportWriters.h"

namespace tabulon {
namespace {

using namespace test;

std::string Text(const std::string& ref, const std::string& text, const char* style = "") {
    const bool spaced = text.front() == ' ' || text.back() == ' ';
    return "<c r=\"" + ref + "\"" + style + " t=\"inlineStr\"><is><t" +
           (spaced ? " xml:space=\"preserve\"" : "") + ">" + text + "</t></is></c>";
}

std::string Value(const std::string& ref, const std::string& value, const char* attributes = "") {
    return "<c r=\"" + ref + "\"" + attributes + "><v>" + value + "</v></c>";
}

class ExcelWriterTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string table = folder.write(
            "clients.dbf",
            TableBuilder()
                .field("NAME", 'C', 8)
                .field("AMOUNT", 'N', 8, 2)
                .field("RATE", 'F', 10)
                .field("JOINED", 'D', 8)
                .field("ACTIVE", 'L', 1)
                .field("NOT\xc9", 'M', 10)
                .row({"Ren\xe9  ", "   12.50", "  1.5e3", "20000101", "T", "         7"})
                .row({"  Bo", "   *****", "", "20230231", "?", ""})
                .deletedRow({"Zo\xeb & <", "-3", "0.25", "        ", "n", "\x80"})
                .bytes());
        workbook = folder.path() + "/out.xlsx";
        ASSERT_TRUE(writers::ExportToExcel(table, workbook, reporter));
        sheet = WorkbookMember(workbook, "xl/worksheets/sheet1.xml");
        ASSERT_FALSE(sheet.empty());
    }

    TempFolder folder;
    RecordingReporter reporter;
    std::string workbook;
    std::string sheet;
};

TEST_F(ExcelWriterTest, CellsKeepTheirTypes) {
    const std::pair<const char*, std::string> cells[] = {
        {"A1", Text("A1", "NAME", " s=\"1\"")},
        {"F1", Text("F1", "NOT\xc3\x89", " s=\"1\"")},
        {"A2", Text("A2", "Ren\xc3\xa9")},
        {"B2", Value("B2", "12.5")},
        {"C2", Value("C2", "1500")},
        {"D2", Value("D2", "36526", " s=\"2\"")},
        {"E2", Value("E2", "1", " t=\"b\"")},
        {"F2", Text("F2", "         7")},
        {"A3", Text("A3", "  Bo")},
        {"B3", ""},
        {"C3", ""},
        {"D3", ""},
        {"E3", ""},
        {"F3", ""},
        {"A4", Text("A4", "Zo\xc3\xab &amp; &lt;")},
        {"B4", Value("B4", "-3")},
        {"C4", Value("C4", "0.25")},
        {"D4", ""},
        {"E4", Value("E4", "0", " t=\"b\"")},
        {"F4", Text("F4", "\xe2\x82\xac")},
        {"A5", ""},
    };
    for (const auto& [ref, xml] : cells) {
        EXPECT_EQ(CellXml(sheet, ref), xml) << ref;
    }
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(reporter.waitDepth, 0);
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"clients.dbf", "out.xlsx"}));
}

TEST_F(ExcelWriterTest, SheetNamedAfterTheTableWithABoldFrozenHeader) {
    EXPECT_NE(
        WorkbookMember(workbook, "xl/workbook.xml").find("<sheet name=\"clients\" sheetId=\"1\""),
        std::string::npos);
    EXPECT_NE(
        sheet.find(
            "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
        std::string::npos);
    const std::string styles = WorkbookMember(workbook, "xl/styles.xml");
    EXPECT_NE(styles.find("<font><b/>"), std::string::npos);
    EXPECT_NE(styles.find("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                          "<xf numFmtId=\"0\" fontId=\"1\""),
              std::string::npos)
        << "style 1, the header's, is the bold font";
    EXPECT_NE(styles.find("<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"),
              std::string::npos);
    EXPECT_NE(styles.find("<xf numFmtId=\"164\""), std::string::npos)
        << "style 2, the dates', is yyyy-mm-dd";
}

TEST_F(ExcelWriterTest, ColumnsAsWideAsTheFieldOrItsName) {
    const char* widths[] = {"9", "9", "11", "11", "7", "11"};
    for (int column = 0; column < 6; ++column) {
        const std::string n = std::to_string(column + 1);
        EXPECT_NE(sheet.find("<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + widths[column] +
                             ".7109375\""),
                  std::string::npos)
            << "column " << n;
    }
}

// Expects column A of a sheet to hold, from its second row on, count numbers
// counting up from first, one to a row and nothing after them.
void ExpectNumberedRows(const std::string& sheet, long first, long count) {
    const std::string cellStart = "<c r=\"A";
    long rows = 0;
    for (std::size_t at = sheet.find(cellStart + "2\""); at != std::string::npos;
         at = sheet.find(cellStart, at + 1), ++rows) {
        const std::string expected = cellStart + std::to_string(rows + 2) + "\"><v>" +
                                     std::to_string(first + rows) + "</v></c>";
        if (sheet.compare(at, expected.size(), expected) != 0) {
            ADD_FAILURE() << "row " << rows + 2 << ": " << sheet.substr(at, expected.size());
            return;
        }
    }
    EXPECT_EQ(rows, count);
}

// A sheet holds 1,048,576 rows, the header's among them; the records past them
// go on in a second sheet that starts with the same header.
TEST(ExcelWriterSheetsTest, RecordsPastASheetsRowsGoOnInTheNextSheet) {
    constexpr long kRecordsPerSheet = 1048575;
    constexpr long kRecords = 1100000;
    std::string table =
        TableBuilder().field("NUMBER", 'N', 7).withRecordCount(kRecords).withoutEndMark().bytes();
    table.reserve(table.size() + kRecords * 8 + 1);
    char record[9];
    for (long number = 1; number <= kRecords; ++number) {
        std::snprintf(record, sizeof record, " %7ld", number);
        table.append(record, 8);
    }
    table += '\x1a';
    TempFolder folder;
    const std::string tablePath = folder.write("records.dbf", table);
    const std::string workbook = folder.path() + "/out.xlsx";
    RecordingReporter reporter;
    ASSERT_TRUE(writers::ExportToExcel(tablePath, workbook, reporter));
    EXPECT_TRUE(reporter.messages.empty());

    const std::string sheets = WorkbookMember(workbook, "xl/workbook.xml");
    EXPECT_NE(sheets.find("<sheet name=\"records\" sheetId=\"1\""), std::string::npos);
    EXPECT_NE(sheets.find("<sheet name=\"records (2)\" sheetId=\"2\""), std::string::npos);
    EXPECT_EQ(sheets.find("sheetId=\"3\""), std::string::npos);
    const struct {
        const char* member;
        long firstRecord, records;
    } sheetsExpected[] = {
        {"xl/worksheets/sheet1.xml", 1, kRecordsPerSheet},
        {"xl/worksheets/sheet2.xml", kRecordsPerSheet + 1, kRecords - kRecordsPerSheet},
    };
    for (const auto& expected : sheetsExpected) {
        SCOPED_TRACE(expected.member);
        const std::string sheet = WorkbookMember(workbook, expected.member);
        EXPECT_EQ(CellXml(sheet, "A1"), Text("A1", "NUMBER", " s=\"1\""));
        EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                             "state=\"frozen\"/>"),
                  std::string::npos);
        EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"8.7109375\""), std::string::npos);
        ExpectNumberedRows(sheet, expected.firstRecord, expected.records);
    }
}

// Spreadsheet programs count the days of January and February 1900 apart, so
// those dates are written as text; from 1 March 1900 on the counts agree.
TEST(ExcelWriterDateTest, DatesBeforeMarch1900AsText) {
    TempFolder folder;
    const std::string table = folder.write("t.dbf", TableBuilder()
                                                        .field("D", 'D', 8)
                                                        .row({"19000101"})
                                                        .row({"19000228"})
                                                        .row({"19000301"})
                                                        .bytes());
    RecordingReporter reporter;
    const std::string workbook = folder.path() + "/out.xlsx";
    ASSERT_TRUE(writers::ExportToExcel(table, workbook, reporter));
    const std::string sheet = WorkbookMember(workbook, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(CellXml(sheet, "A2"), Text("A2", "1900-01-01"));
    EXPECT_EQ(CellXml(sheet, "A3"), Text("A3", "1900-02-28"));
    EXPECT_EQ(CellXml(sheet, "A4"), Value("A4", "61", " s=\"2\""));
}

TEST(ExcelWriterCodePageTest, TextsDecodedFromTheTablesCodePage) {
    const struct {
        const char* name;
        std::uint8_t languageDriver;
        const char* cpg;  // null for none
        const char* utf8;
    } cases[] = {
        {"Default1252", 0x00, nullptr, "\xc3\x80\xc3\xa9"},
        {"LanguageDriver866", 0x65, nullptr, "\xe2\x94\x94\xd1\x89"},
        {"CpgFile1251", 0x03, "1251", "\xd0\x90\xd0\xb9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string table = folder.write("t.dbf", TableBuilder()
                                                            .languageDriver(c.languageDriver)
                                                            .field("T", 'C', 2)
                                                            .row({"\xc0\xe9"})
                                                            .bytes());
        if (c.cpg) {
            folder.write("t.cpg", c.cpg);
        }
        RecordingReporter reporter;
        ASSERT_TRUE(writers::ExportToExcel(table, folder.path() + "/out.xlsx", reporter));
        EXPECT_EQ(
            CellXml(WorkbookMember(folder.path() + "/out.xlsx", "xl/worksheets/sheet1.xml"), "A2"),
            Text("A2", c.utf8));
    }
}

// Where the decimal mark is a comma, printf writes "1,5"; a sheet holding
// that is damaged. The locale is made here, since few systems carry one.
TEST(ExcelWriterLocaleTest, NumbersKeepTheirPointUnderACommaLocale) {
    TempFolder folder;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    locale_t german = static_cast<locale_t>(0);
    if (std::system(command.c_str()) == 0) {
#ifdef __SANITIZE_ADDRESS__
        // glibc keeps the LOCPATH list newlocale parsed and never frees it.
        __lsan::ScopedDisabler glibcKeepsTheLocalePath;
#endif
        setenv("LOCPATH", folder.path().c_str(), 1);
        german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
        unsetenv("LOCPATH");
    }
    if (!german) {
        GTEST_SKIP() << "localedef cannot make a de_DE locale here";
    }
    const std::string table =
        folder.write("t.dbf", TableBuilder().field("N", 'N', 5, 1).row({"  1.5"}).bytes());
    const std::string workbook = folder.path() + "/out.xlsx";
    RecordingReporter reporter;
    const locale_t previous = uselocale(german);
    const bool exported = writers::ExportToExcel(table, workbook, reporter);
    uselocale(previous);
    freelocale(german);
    ASSERT_TRUE(exported);
    EXPECT_EQ(CellXml(WorkbookMember(workbook, "xl/worksheets/sheet1.xml"), "A2"),
              Value("A2", "1.5"));
}

}  // namespace
}  // namespace tabulon
