// Inner loops of the viewer: the load, the record scan, the cell split, the
// text search, the sort of a full listing, the listings, the three writers,
// the browse window's sort and filter of a whole table, check's pass, and the
// decoding of short texts, and the decompression of a DATASUS table. The Query and the text writers run on one thread
// and on as many as the machine's plan gives.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "BenchTable.h"
#include "ImplodeWriter.h"
#include "table/Explode.h"
#include "export/ExportWriters.h"
#include "records/RecordFilter.h"
#include "records/RecordSort.h"
#include "table/CodePage.h"
#include "table/LoadTableLayout.h"
#include "table/RecordScan.h"
#include "table/TableCheck.h"
#include "table/TextSearch.h"
#include "views/DisplayCommands.h"
#include "views/GotoRecord.h"
#include "views/Query.h"
#include "views/SortRows.h"

namespace tabulon::bench {
namespace {

constexpr int kScanRecords = 200000;
constexpr int kBrowseRecords = 1000000;

class NullReporter : public Reporter {
public:
    void ShowMessage(const std::string&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

const std::string& ScanTable() {
    static const std::string path = WriteBenchTable(kScanRecords);
    return path;
}

void BM_LoadTableLayout(benchmark::State& state) {
    NullReporter reporter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadTableLayout(ScanTable(), reporter));
    }
}
BENCHMARK(BM_LoadTableLayout);

void BM_ScanRecords(benchmark::State& state) {
    NullReporter reporter;
    for (auto _ : state) {
        std::optional<ClassicTable> table = LoadTableLayout(ScanTable(), reporter);
        RecordScanner scan(*table);
        std::size_t flags = 0;
        while (const std::optional<Record> record = scan.Next()) {
            flags += record->bytes[0] == '*';
        }
        benchmark::DoNotOptimize(flags);
    }
    state.SetBytesProcessed(state.iterations() * kScanRecords * 100);
}
BENCHMARK(BM_ScanRecords)->Unit(benchmark::kMillisecond);

void BM_SplitRecordCells(benchmark::State& state) {
    NullReporter reporter;
    std::optional<ClassicTable> table = LoadTableLayout(ScanTable(), reporter);
    std::vector<char> buffer;
    const std::string_view record = *table->RecordAt(0, buffer);
    CellSlots cells;
    for (auto _ : state) {
        SplitRecordCells(record, table->FieldSpans(), cells);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_SplitRecordCells);

void BM_TextSearchWithoutMatch(benchmark::State& state) {
    NullReporter reporter;
    std::optional<ClassicTable> table = LoadTableLayout(ScanTable(), reporter);
    std::vector<char> records(std::size_t{kScanRecords} * 100);
    ReadAt(table->Descriptor(), records.data(), records.size(), table->RecordOffset(0));
    const TextSearch search("no such text");
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.FindRecord(records.data(), kScanRecords, 100));
    }
    state.SetBytesProcessed(state.iterations() * kScanRecords * 100);
}
BENCHMARK(BM_TextSearchWithoutMatch)->Unit(benchmark::kMillisecond);

// The plan of one thread, or the machine's (argument 0).
ScanPlan PlanOf(const benchmark::State& state) {
    ScanPlan plan = ScanPlan::ForThisMachine();
    if (state.range(0) > 0) {
        plan.threads = static_cast<unsigned>(state.range(0));
    }
    return plan;
}

void BM_SortRows1000(benchmark::State& state) {
    NullReporter reporter;
    std::mt19937 random(42);
    Grid filled;
    filled.InsertColumn(0, "A");
    filled.InsertColumn(1, "B");
    for (int row = 0; row < 1000; ++row) {
        filled.InsertItem(0, std::to_string(random() % 100000));
        filled.SetItemText(0, 1, "text " + std::to_string(row));
    }
    for (auto _ : state) {
        state.PauseTiming();
        Grid grid = filled;
        state.ResumeTiming();
        SortRows(grid, 0, 1, 0, -1, reporter);
    }
}
BENCHMARK(BM_SortRows1000)->Unit(benchmark::kMicrosecond);

void BM_ListTableData(benchmark::State& state) {
    NullReporter reporter;
    for (auto _ : state) {
        Grid grid;
        ListTableData(grid, ScanTable(), reporter);
    }
}
BENCHMARK(BM_ListTableData)->Unit(benchmark::kMicrosecond);

void BM_GotoNearTheEnd(benchmark::State& state) {
    NullReporter reporter;
    for (auto _ : state) {
        Grid grid;
        ListRecordsFrom(grid, ScanTable(), kScanRecords - 100, reporter);
    }
}
BENCHMARK(BM_GotoNearTheEnd)->Unit(benchmark::kMicrosecond);

void BM_QueryWithoutMatch(benchmark::State& state) {
    NullReporter reporter;
    for (auto _ : state) {
        Grid grid;
        ListMatchingRecords(grid, ScanTable(), "no such text", reporter, PlanOf(state));
    }
    state.SetBytesProcessed(state.iterations() * kScanRecords * 100);
}
BENCHMARK(BM_QueryWithoutMatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

template <writers::ExportWriter Export>
void BM_Export(benchmark::State& state) {
    NullReporter reporter;
    const std::string output = "/tmp/tabulon-bench-export-" + std::to_string(getpid());
    for (auto _ : state) {
        Export(ScanTable(), output, reporter,
               writers::ExportOptions(writers::RowSelection::AllRows(), nullptr, nullptr,
                                      PlanOf(state)));
    }
    std::remove(output.c_str());
    state.SetBytesProcessed(state.iterations() * kScanRecords * 100);
}
BENCHMARK_TEMPLATE(BM_Export, writers::ExportToCsv)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Export, writers::ExportToHtml)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Export, writers::ExportToExcel)->Arg(1)->Unit(benchmark::kMillisecond);

const Table& BrowseTable() {
    static Result<Table> table = Table::Open(WriteBenchTable(kBrowseRecords));
    return *table;
}

bool Continue(std::int64_t, std::int64_t) {
    return true;
}

// A header click on a column of a million records: state.range(0) is the
// column, AMOUNT (numbers) or NAME (texts in Windows-1252).
void BM_SortWholeTable(benchmark::State& state) {
    const Table& table = BrowseTable();
    const Column& column = table.Columns()[static_cast<std::size_t>(state.range(0))];
    const records::TextCollation collation("en_US");
    for (auto _ : state) {
        benchmark::DoNotOptimize(SortRecords(table, column, true, nullptr, collation,
                                             *table.DetectCodePage().info, Continue));
    }
    state.SetItemsProcessed(state.iterations() * kBrowseRecords);
    state.SetLabel(column.name);
}
BENCHMARK(BM_SortWholeTable)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

// How long a window's stop takes while the sort orders the keys of a million
// texts: the stop is set once the keys are read, and the time is from then
// to the sort's return.
void BM_StopWhileSorting(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Table& table = BrowseTable();
    const Column& column = table.Columns()[1];
    const records::TextCollation collation("en_US");
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<bool> keysRead{false};
        Clock::time_point stopped;
        std::thread sort([&] {
            SortRecords(
                table, column, true, nullptr, collation, *table.DetectCodePage().info,
                [&](std::int64_t done, std::int64_t total) {
                    keysRead = done + (1 << 16) >= total;
                    return true;
                },
                &stop);
        });
        while (!keysRead) {
            std::this_thread::yield();
        }
        // Past the last keys, well into the ordering.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        stopped = Clock::now();
        stop = true;
        sort.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - stopped).count());
    }
}
BENCHMARK(BM_StopWhileSorting)->UseManualTime()->Unit(benchmark::kMillisecond);

// The filter bar's default: a text in any column, here in none of them.
void BM_FilterWithoutMatch(benchmark::State& state) {
    const Table& table = BrowseTable();
    const std::optional<records::RowFilter> filter =
        records::RowFilter::Make(table, {{nullptr, records::MatchKind::Contains, "no such text"}},
                                true, *table.DetectCodePage().info);
    std::size_t found = 0;
    for (auto _ : state) {
        FilterRecords(table, *filter, Continue,
                      [&found](records::RecordList batch) { found += batch.size(); });
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kBrowseRecords);
}
BENCHMARK(BM_FilterWithoutMatch)->Unit(benchmark::kMillisecond);

// check's pass over a million records: every value but the texts decoded.
void BM_CheckTable(benchmark::State& state) {
    const Table& table = BrowseTable();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckTable(table));
    }
    state.SetItemsProcessed(state.iterations() * kBrowseRecords);
}
BENCHMARK(BM_CheckTable)->Unit(benchmark::kMillisecond);

// Field-long texts decoded one call each, as the writers and the filter do,
// on one thread and on every core at once: a single-byte page decodes by its
// table, UTF-8 and Shift_JIS through iconv.
void BM_DecodeTexts(benchmark::State& state) {
    static const char* const pages[] = {"Windows-1252", "UTF-8", "Shift_JIS"};
    static const char* const texts[] = {
        "Anders J\xF8rgensen  ", "M\xFC" "ller-L\xFC" "denscheid",        // single-byte
        "Ren\xC3\xA9" "e Dupr\xC3\xA9 ", "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC",  // UTF-8
        "\x93\xFA\x96\x7B\x8C\xEA \xB1\xB2", "Tokyo \x93\x8C\x8B\x9E",          // Shift_JIS
    };
    const TextDecoder decoder(*FindCodePage(pages[state.range(0)]));
    const std::string_view first = texts[2 * state.range(0)];
    const std::string_view second = texts[2 * state.range(0) + 1];
    constexpr int kTexts = 100000;
    std::string out;
    for (auto _ : state) {
        for (int i = 0; i < kTexts; ++i) {
            out.clear();
            decoder.AppendUtf8(i % 2 ? second : first, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_DecodeTexts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTexts)
    ->DenseRange(0, 2)
    ->Threads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A million records of 71 bytes as DATASUS publishes them, storm.dbc's
// fields (a date, a county, a state, an event and two counts), compressed
// about as well as storm.dbc is (5.9:1 against its 5.8:1).
constexpr int kCompressedRecords = 1000000;
constexpr std::size_t kStormRecordLength = 71;

const std::string& StormLikeRecords() {
    static const std::string records = [] {
        std::mt19937 random(7);
        static const char* const counties[] = {
            "MOBILE",  "BALDWIN",   "FAYETTE", "MADISON", "CULLMAN", "LAUDERDALE",
            "BLOUNT",  "TALLAPOOSA", "TUSCALOOSA", "JEFFERSON", "SHELBY", "MARSHALL",
            "DEKALB",  "ETOWAH",    "CALHOUN", "WALKER"};
        static const char* const states[] = {"AL", "GA", "MS", "TN", "FL"};
        static const char* const events[] = {"TORNADO", "HAIL", "TSTM WIND", "FLOOD"};
        std::string bytes;
        bytes.reserve(kCompressedRecords * kStormRecordLength);
        char record[kStormRecordLength + 1];
        for (int i = 0; i < kCompressedRecords; ++i) {
            const unsigned year = 1980 + random() % 30, month = 1 + random() % 12,
                           day = 1 + random() % 28;
            const char* county = counties[random() % 16];
            const char* state = states[random() % 5];
            const char* event = events[random() % 4];
            const unsigned injuries = random() % 2 == 0 ? random() % 200 : 0;
            const unsigned fatalities = random() % 4 == 0 ? random() % 20 : 0;
            std::snprintf(record, sizeof record, " %04u%02u%02u%-10s%-5s%-9s%19.13f%19.14f", year,
                          month, day, county, state, event, double(injuries), double(fatalities));
            bytes += record;
        }
        return bytes;
    }();
    return records;
}

// storm.dbc's header: 6 fields, 225 bytes, records of 71.
std::string StormHeader(std::uint32_t records) {
    struct Field {
        const char* name;
        char type;
        unsigned char length, decimals;
    };
    const Field fields[] = {{"BEGIN_DATE", 'D', 8, 0}, {"COUNTYNAME", 'C', 10, 0},
                            {"STATE", 'C', 5, 0},      {"EVTYPE", 'C', 9, 0},
                            {"INJURIES", 'N', 19, 13}, {"FATALITIES", 'N', 19, 14}};
    std::string header(32, '\0');
    header[0] = 0x03;
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
    }
    header[8] = static_cast<char>(225);
    header[10] = static_cast<char>(kStormRecordLength);
    for (const Field& field : fields) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, std::strlen(field.name), field.name);
        descriptor[11] = field.type;
        descriptor[16] = static_cast<char>(field.length);
        descriptor[17] = static_cast<char>(field.decimals);
        header += descriptor;
    }
    return header + "\x0D";
}

// The compressed table, written once per run into the temporary folder.
const std::string& StormLikeTable() {
    static const std::string path = [] {
        const std::string path =
            "/tmp/tabulon-bench-storm-" + std::to_string(kCompressedRecords) + ".dbc";
        if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
            std::fclose(existing);
            return path;
        }
        const std::string temporary = path + ".part";
        const std::string header = StormHeader(kCompressedRecords);
        const std::string stream = test::Implode(StormLikeRecords());
        if (std::FILE* out = std::fopen(temporary.c_str(), "wb")) {
            std::fwrite(header.data(), 1, header.size(), out);
            std::fwrite("\0\0\0\0", 1, 4, out);
            std::fwrite(stream.data(), 1, stream.size(), out);
            std::fclose(out);
            std::rename(temporary.c_str(), path.c_str());
        }
        return path;
    }();
    return path;
}

// Its records' stream, after the header and the check value.
const std::string& StormLikeStream() {
    static const std::string stream = [] {
        std::string bytes;
        if (std::FILE* in = std::fopen(StormLikeTable().c_str(), "rb")) {
            char piece[1 << 16];
            for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, in)) > 0;) {
                bytes.append(piece, got);
            }
            std::fclose(in);
        }
        return bytes.substr(std::min(bytes.size(), StormHeader(0).size() + 4));
    }();
    return stream;
}

constexpr std::int64_t kStormBytes = std::int64_t{kCompressedRecords} * kStormRecordLength;

// The decompressor alone, its output handed to nothing.
void BM_ExplodeRecords(benchmark::State& state) {
    const std::string& stream = StormLikeStream();
    for (auto _ : state) {
        std::size_t total = 0;
        Explode(stream, kStormBytes, [&](const char*, std::size_t size) {
            total += size;
            return true;
        });
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * kStormBytes);
    state.SetLabel(std::to_string(double(kStormBytes) / double(stream.size())).substr(0, 4) + ":1");
}
BENCHMARK(BM_ExplodeRecords)->Unit(benchmark::kMillisecond);

// A browse window's or sql's opening of the table: decompressed into its
// scratch file in the cache folder.
void BM_OpenCompressedTable(benchmark::State& state) {
    const std::string& path = StormLikeTable();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Table::Open(path));
    }
    state.SetBytesProcessed(state.iterations() * kStormBytes);
}
BENCHMARK(BM_OpenCompressedTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabulon::bench

BENCHMARK_MAIN();
