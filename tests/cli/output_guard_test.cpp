// Nothing that writes writes onto a table: not onto the table file, nor onto
// the memo or .cpg file read beside it, under whatever name reaches them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "BuiltTable.h"
#include "CliRun.h"
#include "FolderEntries.h"
#include "TableBuilder.h"
#include "export/RowsExport.h"

namespace tabulon {
namespace {

using namespace test;

// A dBase III table with a memo, its .dbt, a .cpg, and names that reach them
// other than their own: another letter case, a hard link, a symbolic link,
// and paths spelled with // and /./.
class OutputGuardTest : public testing::Test {
protected:
    OutputGuardTest() : table(Bytes(), Memo(memo)) {
        const std::string folder = table.Folder().path();
        table.Folder().write("t.cpg", "UTF-8");
        table.Folder().write("T.FPT", "a FoxPro memo file beside it");
        std::filesystem::create_hard_link(folder + "/t.dbt", folder + "/hard");
        std::filesystem::create_symlink(folder + "/t.dbt", folder + "/soft");
        for (const char* name : {"t.dbf", "t.dbt", "t.cpg", "T.FPT", "hard", "soft"}) {
            before[name] = ReadFileBytes(folder + "/" + name);
        }
    }

    static std::string Memo(MemoFileBuilder& memo) {
        memo.memo("a note kept in the memo file");
        return memo.bytes();
    }
    static std::string Bytes() {
        return TableBuilder()
            .version(0x83)
            .field("NAME", 'C', 4)
            .field("NOTE", 'M', 10)
            .row({"Ann", MemoPointer(1)})
            .bytes();
    }

    // Every name that reaches the table's own files.
    std::vector<std::string> OwnFiles() const {
        const std::string folder = table.Folder().path();
        return {folder + "/t.dbf", folder + "/t.dbt", folder + "/t.cpg",  folder + "/T.FPT",
                folder + "/hard",  folder + "/soft",  folder + "//t.dbt", folder + "/./t.dbt"};
    }

    void ExpectNothingWritten() {
        for (const auto& [name, bytes] : before) {
            EXPECT_EQ(ReadFileBytes(table.Folder().path() + "/" + name), bytes) << name;
        }
        EXPECT_EQ(FolderEntries(table.Folder().path()),
                  (std::set<std::string>{"t.dbf", "t.dbt", "t.cpg", "T.FPT", "hard", "soft"}));
    }

    MemoFileBuilder memo{MemoFileBuilder::Form::DBase3};
    BuiltTable table;
    std::map<std::string, std::string> before;
};

TEST_F(OutputGuardTest, AnExportOntoTheTablesOwnFilesIsRefused) {
    for (const std::string format : {"csv", "html", "xlsx"}) {
        for (const std::string& out : OwnFiles()) {
            SCOPED_TRACE(format + " " + out);
            const CliResult result = RunCli({"export", format, table.Path(), out});
            EXPECT_EQ(result.status, 1);
            EXPECT_NE(result.err.find("couldn't be created"), std::string::npos) << result.err;
        }
    }
    ExpectNothingWritten();
}

TEST_F(OutputGuardTest, SavedRowsOntoTheTablesOwnFilesAreRefused) {
    const std::vector<const Column*> columns = {&table.ColumnNamed("NAME"),
                                                &table.ColumnNamed("NOTE")};
    for (const writers::RowFormat format :
         {writers::RowFormat::Csv, writers::RowFormat::Workbook}) {
        for (const std::string& out : OwnFiles()) {
            SCOPED_TRACE(out);
            const writers::RowsExportOutcome outcome = writers::ExportRows(
                *table, columns, nullptr, format, out, *FindCodePage("Windows-1252"),
                [](std::int64_t, std::int64_t) { return true; });
            EXPECT_EQ(outcome.end, writers::RowsExportOutcome::End::NotCreated);
            EXPECT_EQ(outcome.message,
                      "The rows cannot be saved onto the table or its memo or .cpg file.");
        }
    }
    ExpectNothingWritten();
}

// The shell opens standard output before the command runs: onto a file it
// appends to, nothing is written.
TEST_F(OutputGuardTest, AListingOntoTheTablesOwnFilesIsRefused) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"records", table.Path()},
             {"check", table.Path()},
             {"data", table.Path()},
             {"sql", "SELECT 1", table.Folder().path()}}) {
        for (const std::string& out : OwnFiles()) {
            SCOPED_TRACE(testing::PrintToString(arguments) + " > " + out);
            const int descriptor = open(out.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(descriptor, 0);
            const CliResult result = RunCliWithOutput(arguments, descriptor);
            close(descriptor);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err,
                      "tabulon-cli: standard output: it is the table or its memo or .cpg file, "
                      "which tabulon never writes\n");
        }
    }
    ExpectNothingWritten();
}

// Another table's memo file, or a file merely named like the table, is
// written as any other.
TEST_F(OutputGuardTest, FilesNamedLikeTheTablesAreWritten) {
    const std::string folder = table.Folder().path();
    for (const std::string& out : {folder + "/t.dbt.csv", folder + "/tt.dbt", folder + "/t.txt"}) {
        SCOPED_TRACE(out);
        const CliResult result = RunCli({"export", "csv", table.Path(), out});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_FALSE(ReadFileBytes(out).empty());
    }
}

}  // namespace
}  // namespace tabulon
