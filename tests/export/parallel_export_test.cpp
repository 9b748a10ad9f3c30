// The web page and CSV formatted in chunks on several threads are the bytes
// of the one-core export, with the same reports to the progress, on tables of
// several sizes and shapes, under every kind of row selection.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Corpus.h"
#include "FolderEntries.h"
#include "RecordingProgress.h"
#include "RecordingReporter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "export/ExportWriters.h"

namespace tabulon {
namespace {

using namespace test;
using writers::RowSelection;

constexpr std::size_t kRecordLength = 9;  // the flag, A of 3 and B of 5
constexpr std::int64_t kChunk = 4;        // records per chunk, but for the plans below
constexpr std::size_t kRecordsAt = 32 + 2 * 32 + 1;

// What one export gave: its outcome and messages, the file at its target,
// its reports.
struct ExportRun {
    writers::ExportOutcome::End end;
    std::vector<std::string> messages;
    std::string bytes;
    std::vector<std::pair<std::int32_t, std::int32_t>> reports;

    bool operator==(const ExportRun& other) const {
        return end == other.end && messages == other.messages && bytes == other.bytes &&
               reports == other.reports;
    }
};

ExportRun Export(writers::ExportWriter write, const std::string& table, const RowSelection& rows,
                 const ScanPlan& plan, std::size_t stopAt = 0) {
    TempFolder folder;
    const std::string out = folder.write("out", "an earlier export\n");
    RecordingReporter reporter;
    RecordingProgress progress(stopAt);
    const writers::ExportOutcome outcome =
        write(table, out, reporter, writers::ExportOptions(rows, nullptr, progress.Told(), plan));
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"out"}));
    return {outcome.end, reporter.messages, ReadFileBytes(out), progress.reports};
}

const ScanPlan kReference{kChunk * kRecordLength, 1};
const ScanPlan kParallelPlans[] = {{kChunk * kRecordLength, 2},
                                   {kChunk * kRecordLength, 3},
                                   {kRecordLength, 4},
                                   ScanPlan::ForThisMachine()};

struct Format {
    const char* name;
    writers::ExportWriter write;

    friend void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }
};

const Format kFormats[] = {{"Csv", writers::ExportToCsv}, {"Html", writers::ExportToHtml}};

struct Shape {
    const char* name;
    std::function<std::string()> table;

    friend void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }
};

// Records holding "x" where marked: every third, and either side of each
// chunk's end.
std::function<std::string()> Records(int count) {
    return [count] {
        TableBuilder table;
        table.field("A", 'C', 3).field("B", 'C', 5);
        for (int i = 0; i < count; ++i) {
            const bool marked = i % 3 == 0 || i % kChunk == 0 || i % kChunk == kChunk - 1;
            table.row({marked ? "x" : "-", std::to_string(i)});
        }
        return table.bytes();
    };
}

const Shape kShapes[] = {
    {"Empty", Records(0)},
    {"OneRecord", Records(1)},
    {"ChunkLessOne", Records(kChunk - 1)},
    {"OneChunk", Records(kChunk)},
    {"ChunkPlusOne", Records(kChunk + 1)},
    {"ManyChunks", Records(1000)},
    {"FileEndsInsideAChunk",
     [] { return Records(1000)().substr(0, kRecordsAt + 601 * kRecordLength + 4); }},
    {"FileEndsAtAChunksEnd",
     [] { return Records(1000)().substr(0, kRecordsAt + 600 * kRecordLength); }},
    // The one-core scan reports record 512 before it finds it missing.
    {"FileEndsAtAReport",
     [] { return Records(1000)().substr(0, kRecordsAt + 512 * kRecordLength + 4); }},
    {"RecordLengthZero",
     [] {
         return TableBuilder()
             .field("A", 'C', 3)
             .field("B", 'C', 5)
             .row({"x"})
             .withRecordLength(0)
             .bytes();
     }},
    {"CountOfNone",
     [] {
         return TableBuilder()
             .field("A", 'C', 3)
             .field("B", 'C', 5)
             .row({"x"})
             .withRecordCount(-1)
             .bytes();
     }},
    // Quotation marks, line feeds, markup, a NUL, blank cells, deleted records,
    // and "q " running across two records without lying in either.
    {"AwkwardCells",
     [] {
         TableBuilder table;
         table.field("A", 'C', 3).field("B", 'C', 5);
         for (int i = 0; i < 40; ++i) {
             const std::string cells[][2] = {{"\"x\"", "a\nb"}, {"<x>", "&amp;"},
                                             {"   ", "\t \r"},  {std::string("x\0y", 3), "q"},
                                             {"x", "abcdq"},    {"q x", "\n\n\n\n\n"}};
             const auto& [a, b] = cells[i % 6];
             if (i % 5 == 2) {
                 table.deletedRow({a, b});
             } else {
                 table.row({a, b});
             }
         }
         return table.bytes();
     }},
};

const std::pair<const char*, RowSelection> kSelections[] = {
    {"AllRows", RowSelection::AllRows()},
    {"FirstOne", RowSelection::FirstContaining(1, "X")},
    {"FillsAtAChunksEnd", RowSelection::FirstContaining(3, "x")},
    {"FillsInsideAChunk", RowSelection::FirstContaining(7, "x")},
    {"FillsFarOn", RowSelection::FirstContaining(500, "x")},
    {"NeverFills", RowSelection::FirstContaining(100000, "x")},
    {"EveryRecordUpToALimit", RowSelection::FirstContaining(kChunk + 1, "")},
    {"TextAcrossRecords", RowSelection::FirstContaining(1000, "q ")},
    {"Deleted", RowSelection::FirstContaining(1000, "*")},
};

class ParallelExportTest : public testing::TestWithParam<std::tuple<Format, Shape>> {};

TEST_P(ParallelExportTest, WritesTheBytesAndReportsOfTheOneCoreExport) {
    const auto& [format, shape] = GetParam();
    TempFolder folder;
    const std::string table = folder.write("t.dbf", shape.table());
    for (const auto& [selectionName, rows] : kSelections) {
        const ExportRun reference = Export(format.write, table, rows, kReference);
        EXPECT_EQ(reference.end, writers::ExportOutcome::End::Exported);
        for (const ScanPlan& plan : kParallelPlans) {
            SCOPED_TRACE(testing::Message() << selectionName << ", " << plan.chunkBytes
                                            << " bytes a chunk, " << plan.threads << " threads");
            EXPECT_EQ(Export(format.write, table, rows, plan), reference);
        }
    }
}

// A stop at the first report, at one chunk way through the records, and at
// the last, once everything is written, ends both alike.
TEST_P(ParallelExportTest, AStopEndsItAsItEndsTheOneCoreExport) {
    const auto& [format, shape] = GetParam();
    TempFolder folder;
    const std::string table = folder.write("t.dbf", shape.table());
    for (const auto& [selectionName, rows] : kSelections) {
        const std::size_t reports = Export(format.write, table, rows, kReference).reports.size();
        for (const std::size_t stopAt :
             std::set<std::size_t>{1, std::min<std::size_t>(2, reports), reports}) {
            const ExportRun reference = Export(format.write, table, rows, kReference, stopAt);
            ASSERT_EQ(reference.end, writers::ExportOutcome::End::Stopped);
            for (const ScanPlan& plan : kParallelPlans) {
                SCOPED_TRACE(testing::Message()
                             << selectionName << ", stop at " << stopAt << ", " << plan.chunkBytes
                             << " bytes a chunk, " << plan.threads << " threads");
                EXPECT_EQ(Export(format.write, table, rows, plan, stopAt), reference);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParallelExportTest,
                         testing::Combine(testing::ValuesIn(kFormats), testing::ValuesIn(kShapes)),
                         [](const testing::TestParamInfo<std::tuple<Format, Shape>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

TEST(ParallelExportCorpusTest, CorpusTablesWriteTheBytesOfTheOneCoreExport) {
    const std::vector<CorpusTable> tables = CorpusTables();
    if (tables.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    for (const CorpusTable& table : tables) {
        for (const Format& format : kFormats) {
            for (const RowSelection& rows :
                 {RowSelection::AllRows(), RowSelection::FirstContaining(7, "a")}) {
                SCOPED_TRACE(testing::Message() << table.path << " " << format.name);
                // One record a chunk, so that every record's end is a chunk's end.
                EXPECT_EQ(Export(format.write, table.path, rows, {1, 3}),
                          Export(format.write, table.path, rows, {1, 1}));
            }
        }
    }
}

}  // namespace
}  // namespace tabulon
