// A table file that shrinks while it is read is not taken for a table that
// ends there: every reading of its records notices the records it held when it
// was opened going missing, and the commands fail rather than report a part of
// it as the whole. A table short from the start still reads as far as it goes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BuiltTable.h"
#include "CliRun.h"
#include "FolderEntries.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "export/ExportWriters.h"
#include "export/RowsExport.h"
#include "table/ParallelScan.h"
#include "table/RecordScan.h"
#include "table/TableCheck.h"

namespace tabulon {
namespace {

using namespace test;

constexpr std::int64_t kRecords = 60000;
constexpr char kCutShort[] = "The table was cut short while it was read.";

// Six megabytes of records, more than any reader reads ahead.
const std::string& LongTable() {
    static const std::string bytes = [] {
        TableBuilder table;
        table.field("NAME", 'C', 99);
        for (std::int64_t i = 0; i < kRecords; ++i) {
            table.row({"row " + std::to_string(i)});
        }
        return table.bytes();
    }();
    return bytes;
}

// Cuts the table's file after its tenth record.
void CutShort(const Table& table) {
    ASSERT_EQ(truncate(table.Path().c_str(), table.RecordOffset(10)), 0);
}

TEST(CutShortWhileReadTest, TheRecordScannerEndsAndTheTableSaysSo) {
    BuiltTable table(LongTable());
    RecordScanner scan(*table);
    std::int64_t read = 0;
    while (scan.Next()) {
        if (++read == 1) {
            CutShort(*table);
        }
    }
    EXPECT_LT(read, kRecords);
    EXPECT_TRUE(table->CutShortWhileRead());
}

TEST(CutShortWhileReadTest, TheParallelScanEndsAndTheTableSaysSo) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        BuiltTable table(LongTable());
        std::int64_t taken = 0;
        ParallelScan(*table, ScanPlan{4096, threads})
            .Run<int>([](const RecordChunk&, int&) {},
                      [&](const RecordChunk& chunk, int&) {
                          if (taken == 0) {
                              CutShort(*table);
                          }
                          taken += static_cast<std::int64_t>(chunk.count);
                          return true;
                      });
        EXPECT_LT(taken, kRecords);
        EXPECT_TRUE(table->CutShortWhileRead());
    }
}

// Records the header counts but the file never held, and a last record
// begun but not whole, end the reading as they always did.
TEST(CutShortWhileReadTest, ATableShortFromTheStartIsNotCutShort) {
    TableBuilder builder;
    builder.field("NAME", 'C', 9).row({"a"}).row({"b"}).row({"c"}).withRecordCount(1000);
    const std::size_t whole = builder.bytes().size() - 1;
    for (const std::size_t size : {whole + 1, whole, whole - 4}) {
        SCOPED_TRACE(size);
        BuiltTable table(TableBuilder(builder).truncatedAt(size).bytes());
        RecordScanner scan(*table);
        std::int64_t read = 0;
        while (scan.Next()) {
            ++read;
        }
        std::vector<char> buffer;
        EXPECT_FALSE(table->RecordAt(500, buffer));
        ParallelScan(*table, ScanPlan{10, 2})
            .Run<int>([](const RecordChunk&, int&) {},
                      [](const RecordChunk&, int&) { return true; });
        EXPECT_EQ(read, size == whole - 4 ? 2 : 3);
        EXPECT_FALSE(table->CutShortWhileRead());
    }
}

// Cuts the table short once the export has read its first records.
Progress CuttingProgress(const std::string& path) {
    return [path, cut = false](std::int64_t recordsRead, std::int64_t) mutable {
        if (recordsRead > 0 && !cut) {
            cut = true;
            truncate(path.c_str(), 32 + 32 + 1 + 10 * 100);
        }
        return true;
    };
}

TEST(CutShortWhileReadTest, AnExportFailsAndKeepsTheEarlierFile) {
    struct Case {
        const char* name;
        writers::ExportWriter write;
        unsigned threads;
    };
    for (const Case& c :
         {Case{"html", writers::ExportToHtml, 1}, Case{"html on threads", writers::ExportToHtml, 4},
          Case{"csv", writers::ExportToCsv, 1}, Case{"csv on threads", writers::ExportToCsv, 4},
          Case{"xlsx", writers::ExportToExcel, 1}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.write("t.dbf", LongTable());
        const std::string out = folder.write("out", "earlier");
        RecordingReporter reporter;
        const writers::ExportOutcome outcome =
            c.write(path, out, reporter,
                    writers::ExportOptions(writers::RowSelection::AllRows(), nullptr,
                                           CuttingProgress(path), ScanPlan{4096, c.threads}));
        EXPECT_EQ(outcome.end, writers::ExportOutcome::End::TableFailed);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{kCutShort});
        EXPECT_EQ(ReadFileBytes(out), "earlier");
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out", "t.dbf"}));
    }
}

TEST(CutShortWhileReadTest, SavedRowsFailAndKeepTheEarlierFile) {
    for (const writers::RowFormat format :
         {writers::RowFormat::Csv, writers::RowFormat::Workbook}) {
        BuiltTable table(LongTable());
        const std::string out = table.Folder().write("out", "earlier");
        const writers::RowsExportOutcome outcome = writers::ExportRows(
            *table, {&table.ColumnNamed("NAME")}, nullptr, format, out,
            *FindCodePage("Windows-1252"), [&](std::int64_t done, std::int64_t) {
                if (done == 1024) {
                    CutShort(*table);
                }
                return true;
            });
        EXPECT_EQ(outcome.end, writers::RowsExportOutcome::End::NotRead);
        EXPECT_EQ(outcome.message, kCutShort);
        EXPECT_EQ(ReadFileBytes(out), "earlier");
        EXPECT_EQ(FolderEntries(table.Folder().path()), (std::set<std::string>{"out", "t.dbf"}));
    }
}

TEST(CutShortWhileReadTest, CheckFailsRatherThanFindNothing) {
    TempFolder folder;
    const std::string path = folder.write("t.dbf", LongTable());
    bool cut = false;
    const Result<std::vector<Finding>> findings =
        CheckTableFile(path, [&](std::int64_t done, std::int64_t) {
            if (done > 0 && !cut) {
                cut = true;
                truncate(path.c_str(), 32 + 32 + 1 + 10 * 100);
            }
            return true;
        });
    ASSERT_TRUE(cut);
    ASSERT_FALSE(findings);
    EXPECT_EQ(findings.Error(), TableError::CutShortWhileRead);
}

// records writes as it reads, so with its output a pipe that is not read it
// waits with most of the table unread: cut short then, the rest of its
// reading finds the records gone.
TEST(CutShortWhileReadTest, RecordsFailsNamingTheTable) {
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{},
                                               {"--format", "csv"},
                                               {"--where", "NAME", "starts", "row"},
                                               {"--no-deleted"},
                                               {"--sort", "NAME:desc"}}) {
        SCOPED_TRACE(testing::PrintToString(options));
        TempFolder folder;
        const std::string path = folder.write("t.dbf", LongTable());
        std::vector<std::string> arguments{"records"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(path);
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        CliProcess process(arguments, pipeEnds[1]);
        close(pipeEnds[1]);
        char byte;
        ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1);
        ASSERT_EQ(truncate(path.c_str(), 32 + 32 + 1 + 10 * 100), 0);
        char rest[1 << 16];
        while (read(pipeEnds[0], rest, sizeof rest) > 0) {
        }
        close(pipeEnds[0]);
        const int status = process.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(process.Err(), "tabulon-cli: " + path + ": " + kCutShort + "\n");
    }
}

}  // namespace
}  // namespace tabulon
