#include <gtest/gtest.h>

#include "FolderEntries.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "export/ExportWriters.h"

namespace tabulon {
namespace {

using namespace test;
using writers::RowSelection;

const std::string kHead =
    "<html><head><title>Table Data</title></head><body><h1><font color=\"#008080\">Table "
    "Data</font></h1><table border=\"0\">";
const std::string kTail = "</table></body></html>";
const std::string kEven = "<tr bgcolor=\"#FFFFCC\">";
const std::string kOdd = "<tr bgcolor=\"#FFCCCC\">";

std::string Header(const std::string& cells) {
    return "<tr bgcolor=\"#FDE7A2\">" + cells + "</tr>";
}

std::string Name(const std::string& name) {
    return "<td><B>" + name + "</B></td>";
}

std::string Cell(const std::string& text) {
    return "<td>" + text + "</td>";
}

TableBuilder Letters(int count) {
    TableBuilder table;
    table.field("L", 'C', 1);
    for (int i = 0; i < count; ++i) {
        table.row({std::string(1, static_cast<char>('a' + i))});
    }
    return table;
}

struct PageCase {
    const char* name;
    std::string table;
    std::string page;
    RowSelection rows = RowSelection::AllRows();

    friend void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }
};

class HtmlPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(HtmlPageTest, WritesThePageOnOneLine) {
    TempFolder folder;
    const std::string table = folder.write("t.dbf", GetParam().table);
    const std::string page = folder.path() + "/t.htm";
    RecordingReporter reporter;
    ASSERT_TRUE(writers::ExportToHtml(table, page, reporter, GetParam().rows));
    EXPECT_EQ(ReadFileBytes(page), GetParam().page);
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(reporter.waitCount, 1);
    EXPECT_EQ(reporter.waitDepth, 0);
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"t.dbf", "t.htm"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlPageTest,
    testing::Values(
        PageCase{"ThreeRecordsEndOdd", Letters(3).bytes(),
                 kHead + Header(Name("L")) + kOdd + Cell("a") + "</tr>" + kEven + Cell("b") +
                     "</tr>" + kOdd + Cell("c") + "</tr>" + kTail},
        PageCase{"FourRecordsStartEven", Letters(4).bytes(),
                 kHead + Header(Name("L")) + kEven + Cell("a") + "</tr>" + kOdd + Cell("b") +
                     "</tr>" + kEven + Cell("c") + "</tr>" + kOdd + Cell("d") + "</tr>" + kTail},
        PageCase{"NoRecords", Letters(0).bytes(), kHead + Header(Name("L")) + kTail},
        PageCase{"NoFields", TableBuilder().row({}).row({}).bytes(),
                 kHead + Header("") + kEven + "</tr>" + kOdd + "</tr>" + kTail},
        PageCase{"BlankAndEmptyCellsAsSpace",
                 TableBuilder()
                     .field("B", 'C', 3)
                     .field("W", 'C', 4)
                     .field("Z", 'C', 0)
                     .row({"", " \t\r\n"})
                     .rawRecord(std::string(" \v\f\0\0\0\0\0", 8))
                     .bytes(),
                 kHead + Header(Name("B") + Name("W") + Name("Z")) + kEven + Cell("&nbsp;") +
                     Cell("&nbsp;") + Cell("&nbsp;") + "</tr>" + kOdd + Cell("&nbsp;") +
                     Cell("&nbsp;") + Cell("&nbsp;") + "</tr>" + kTail},
        PageCase{
            "CellsKeepTheirBlanks",
            TableBuilder().field("NAME", 'C', 6).field("AGE", 'N', 3).row({"Ann", " 42"}).bytes(),
            kHead + Header(Name("NAME") + Name("AGE")) + kOdd + Cell("Ann   ") + Cell(" 42") +
                "</tr>" + kTail},
        PageCase{"MarkupCharactersEscaped",
                 TableBuilder().field("A<B&\"C\">", 'C', 9).row({"<b>&amp;\""}).bytes(),
                 kHead + Header(Name("A&lt;B&amp;&quot;C&quot;&gt;")) + kOdd +
                     Cell("&lt;b&gt;&amp;amp;&quot;") + "</tr>" + kTail},
        PageCase{"DeletedRecordLikeAnyOther",
                 TableBuilder().field("L", 'C', 1).row({"a"}).deletedRow({"b"}).bytes(),
                 kHead + Header(Name("L")) + kEven + Cell("a") + "</tr>" + kOdd + Cell("b") +
                     "</tr>" + kTail},
        PageCase{"LineFeedWrittenAsCrLf",
                 TableBuilder().field("N\nM", 'C', 4).row({"a\nb\n"}).bytes(),
                 kHead + Header(Name("N\r\nM")) + kOdd + Cell("a\r\nb\r\n") + "</tr>" + kTail},
        PageCase{"CounterCountsRowsWrittenFromTheRecordCount", Letters(4).bytes(),
                 kHead + Header(Name("L")) + kEven + Cell("a") + "</tr>" + kOdd + Cell("b") +
                     "</tr>" + kTail,
                 RowSelection::FirstContaining(2, "")},
        PageCase{"RowsContainingAText", Letters(4).bytes(),
                 kHead + Header(Name("L")) + kEven + Cell("c") + "</tr>" + kTail,
                 RowSelection::FirstContaining(5, "C")}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(HtmlWriterTest, TwoRunsWriteTheSameBytes) {
    TempFolder folder;
    const std::string table = folder.write("t.dbf", Letters(5).bytes());
    RecordingReporter reporter;
    ASSERT_TRUE(writers::ExportToHtml(table, folder.path() + "/1.htm", reporter));
    ASSERT_TRUE(writers::ExportToHtml(table, folder.path() + "/2.htm", reporter));
    EXPECT_EQ(ReadFileBytes(folder.path() + "/1.htm"), ReadFileBytes(folder.path() + "/2.htm"));
}

}  // namespace
}  // namespace tabulon
