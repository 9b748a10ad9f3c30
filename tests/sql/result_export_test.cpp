/*
 * Runs SQL into a ResultSpool and saves the spool with ExportSpool, then reads the written files
 * back. One test follows each SQL type into its workbook cell; the other checks that an export
 * which ends early or is refused leaves the files already there byte for byte the same. Spooled
 * prepares the input for both and keeps the order they need: run, finish, export.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TableBuilder.h"
#include "TempFolder.h"
#include "WorkbookMembers.h"
#include "sql/ResultExport.h"
#include "sql/SqlConnection.h"
#include "table/Table.h"

namespace tabulon {
namespace {

using namespace test;
using writers::RowFormat;
using End = writers::RowsExportOutcome::End;

const Progress kAlways = [](std::int64_t, std::int64_t) { return true; };

// The result of query, run to its end into a spool.
std::unique_ptr<sql::ResultSpool> Spooled(sql::SqlConnection& connection, const std::string& query) {
    auto spool = std::make_unique<sql::ResultSpool>();
    // The error of Run is dropped on purpose of use: a query that fails leaves a spool without a
    // result, which is the input the "no result" case needs.
    connection.Run(query, *spool);
    spool->Finish();
    return spool;
}

TEST(ResultExportTest, AWorkbookHoldsEachSqlValueAsTheTypedRowsItStandsFor) {
    TempFolder folder;
    const std::string workbook = folder.path() + "/result.xlsx";
    sql::SqlConnection connection;
    const auto spool = Spooled(connection,
                               "SELECT 42 AS n, 1234567890123456789 AS wide, 2.5 AS half, "
                               "'Zürich' AS city, x'00FF01' AS raw, NULL AS none; "
                               "SELECT 'not in the workbook'");
    const auto outcome = sql::ExportSpool(*spool, RowFormat::Workbook, workbook, {}, kAlways);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.rows, 1);
    const std::string sheet = WorkbookMember(workbook, "xl/worksheets/sheet1.xml");
    EXPECT_NE(CellXml(sheet, "A1").find(">n<"), std::string::npos);
    EXPECT_EQ(CellXml(sheet, "A2"), Number("A2", "42"));
    // More digits than a spreadsheet keeps: text, so that none changes.
    EXPECT_EQ(CellXml(sheet, "B2"), InlineText("B2", "1234567890123456789"));
    EXPECT_EQ(CellXml(sheet, "C2"), Number("C2", "2.5"));
    EXPECT_EQ(CellXml(sheet, "D2"), InlineText("D2", "Zürich"));
    EXPECT_EQ(CellXml(sheet, "E2"), InlineText("E2", "(binary, 3 bytes)"));
    // A null gets no cell at all, not an empty text. The missing A3 below shows that the second
    // SELECT added no row.
    EXPECT_EQ(CellXml(sheet, "F2"), "");
    EXPECT_EQ(CellXml(sheet, "A3"), "");
    // Both searches must stop at the same place, which makes Results the first sheet in the
    // workbook. The blank after "<sheet" keeps the enclosing "<sheets>" element from matching.
    EXPECT_EQ(WorkbookMember(workbook, "xl/workbook.xml").find("<sheet name=\"Results\""),
              WorkbookMember(workbook, "xl/workbook.xml").find("<sheet "));
}

// A stop, a query that gave no result and a target that is one of the
// tables each leave an earlier file as it was.
TEST(ResultExportTest, AnExportThatDoesNotEndLeavesAnEarlierFileAsItWas) {
    TempFolder folder;
    const std::string table = folder.write(
        "t.dbf", TableBuilder().field("N", 'N', 3).row({"  1"}).row({"  2"}).bytes());
    const std::string earlier = folder.write("rows.csv", "earlier");
    const Progress stopAtOnce = [](std::int64_t, std::int64_t) { return false; };
    // The query with the unknown column "missing" fails, so its spool has no result. The last case
    // aims the export at the table's own file, which is also passed to ExportSpool as a file to
    // keep.
    const struct {
        const char* name;
        const char* query;
        std::string path;
        Progress progress;
        End end;
        const char* message;
    } cases[] = {
        {"stopped", "SELECT N FROM t", earlier, stopAtOnce, End::Stopped, ""},
        {"no result", "SELECT N FROM t WHERE missing", earlier, kAlways, End::NotRead,
         "The query gives no rows to save."},
        {"onto its table", "SELECT N FROM t", table, kAlways, End::NotCreated,
         "The rows cannot be saved onto a table or its memo or .cpg file."},
    };
    const std::string tableBytes = ReadFileBytes(table);
    for (const auto& c : cases) {
        sql::SqlConnection connection;
        // Opened anew for each case, since AddTable takes the table over by move.
        Result<Table> opened = Table::Open(table);
        ASSERT_TRUE(opened);
        ASSERT_FALSE(connection.AddTable("t", std::move(*opened), false));
        const auto outcome = sql::ExportSpool(*Spooled(connection, c.query), RowFormat::Csv, c.path,
                                              {table}, c.progress);
        EXPECT_EQ(outcome.end, c.end) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_EQ(ReadFileBytes(earlier), "earlier") << c.name;
        EXPECT_EQ(ReadFileBytes(table), tableBytes) << c.name;
    }
}

}  // namespace
}  // namespace tabulon
