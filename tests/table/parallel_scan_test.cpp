/*
 * Runs a table through ParallelScan in chunks of several sizes, on one thread and on several, and
 * compares what comes out with the bytes of the file. A work callback, which may run on any
 * thread, fills a value for its chunk; a take callback then receives the chunk with that value and
 * answers whether to go on. The expected chunks arrive in file order whatever the number of
 * threads. The take callbacks append to plain vectors and strings without a lock, so they rely on
 * takings that never overlap, while counters touched by work are atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/LoadTableLayout.h"
#include "table/ParallelScan.h"

namespace tabulon {
namespace {

using namespace test;

// Must agree with the field that Records declares. The tests give chunk sizes in bytes as
// multiples of it, so 4 * 7 = 28 bytes stands for four records.
constexpr std::size_t kRecordLength = 7;  // the flag and one field of 6

// Rows hold r0, r1, r2 and so on, so a chunk that is lost, repeated or out of order changes the
// joined bytes. The field of six has room for the largest table here, whose last row is r499.
std::string Records(int count) {
    TableBuilder table;
    table.field("N", 'C', 6);
    for (int i = 0; i < count; ++i) {
        table.row({"r" + std::to_string(i)});
    }
    return table.bytes();
}

// A chunk as work saw it, checked again when taken.
struct Seen {
    // No chunk starts at -1, so a value that work never filled fails the comparison when it is
    // taken.
    std::int64_t first = -1;
    std::string bytes;
    std::thread::id thread;
};

struct Taken {
    std::vector<std::pair<std::int64_t, std::size_t>> chunks;  // first, count
    std::string bytes;
    // Set once a chunk was worked on by another thread than the one that took it.
    bool offTheCallingThread = false;
};

// The count in taken.chunks is at least 1 when it is compared, so a stopAfter of 0 never matches
// and the scan runs to its end. With 2, the second taking answers false.
Taken Scan(const TableRecords& table, const ScanPlan& plan, std::size_t stopAfter = 0) {
    Taken taken;
    ParallelScan(table, plan)
        .Run<Seen>(
            [](const RecordChunk& chunk, Seen& seen) {
                seen.first = chunk.first;
                // Copied during work so that the taking can compare the copy with the chunk it is
                // given: the value must belong to that chunk, and the chunk's bytes must still be
                // there, unchanged, by then.
                seen.bytes.assign(chunk.bytes, chunk.count * chunk.length);
                seen.thread = std::this_thread::get_id();
            },
            [&](const RecordChunk& chunk, const Seen& seen) {
                EXPECT_EQ(seen.first, chunk.first);
                EXPECT_EQ(seen.bytes, std::string(chunk.bytes, chunk.count * chunk.length));
                taken.chunks.emplace_back(chunk.first, chunk.count);
                taken.bytes += seen.bytes;
                taken.offTheCallingThread |= seen.thread != std::this_thread::get_id();
                return taken.chunks.size() != stopAfter;
            });
    return taken;
}

struct ScanCase {
    const char* name;
    int records;
    // Counted in records; the test multiplies it by the record length, since the plan is given in
    // bytes.
    std::int64_t perChunk;
    unsigned threads;
    int recordsInFile;  // the file ends after these, whatever the header counts
};

class ParallelScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ParallelScanTest, HandsOnEveryRecordOnceInFileOrder) {
    const ScanCase& c = GetParam();
    // The header of 32 bytes, one field descriptor of 32 and the terminator: the first record
    // starts at byte 65.
    const std::size_t recordsAt = 32 + 32 + 1;
    TempFolder folder;
    const std::string bytes = Records(c.records);
    // The three extra bytes leave a piece of the next record when the file is cut short, which
    // must not be handed on. With 21 records the file has 65 + 147 + 3 = 215 bytes. Where the
    // table has fewer bytes than asked for, substr simply stops at its end.
    const std::string path =
        folder.write("t.dbf", bytes.substr(0, recordsAt + c.recordsInFile * kRecordLength + 3));
    Result<ClassicTable> table = LoadTable(path);
    ASSERT_TRUE(table);
    const Taken taken = Scan(*table, {c.perChunk * kRecordLength, c.threads});

    const int whole = std::min(c.records, c.recordsInFile);
    std::vector<std::pair<std::int64_t, std::size_t>> chunks;
    // Works out the chunks from the counts alone. A chunk with fewer records than the header
    // promises for it is the last one. With 50 counted, 21 present and 4 to a chunk, the last is
    // (20, 1). With 20 present it is (20, 0): the file's end shows only when the next chunk comes
    // up empty. A table of 103 complete records ends with (100, 3), which is all the header
    // promises there and so is no early end.
    for (std::int64_t first = 0; first < c.records; first += c.perChunk) {
        const auto count =
            static_cast<std::size_t>(std::clamp<std::int64_t>(whole - first, 0, c.perChunk));
        chunks.emplace_back(first, count);
        if (count <
            static_cast<std::size_t>(std::min<std::int64_t>(c.perChunk, c.records - first))) {
            break;
        }
    }
    EXPECT_EQ(taken.chunks, chunks);
    EXPECT_EQ(taken.bytes, bytes.substr(recordsAt, whole * kRecordLength));
    // With more threads the calling thread makes chunks too, while it waits.
    EXPECT_TRUE(c.threads > 1 || !taken.offTheCallingThread);
}

// The sizes lie on both sides of a chunk's edge: 3, 4 and 5 records with 4 to a chunk. Nine
// records make three chunks, so eight threads find fewer chunks than there are of them. The tables
// that end early run with the end inside a chunk and exactly between two, and once on a single
// thread.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParallelScanTest,
    testing::Values(ScanCase{"Empty", 0, 4, 3, 0}, ScanCase{"OneRecord", 1, 4, 3, 1},
                    ScanCase{"ChunkLessOne", 3, 4, 3, 3}, ScanCase{"OneChunk", 4, 4, 3, 4},
                    ScanCase{"ChunkPlusOne", 5, 4, 3, 5}, ScanCase{"ManyChunks", 103, 4, 3, 103},
                    ScanCase{"OneRecordChunks", 40, 1, 5, 40},
                    ScanCase{"MoreThreadsThanChunks", 9, 4, 8, 9},
                    ScanCase{"CallingThreadAlone", 103, 4, 1, 103},
                    ScanCase{"FileEndsInAChunk", 50, 4, 3, 21},
                    ScanCase{"FileEndsAtAChunksEnd", 50, 4, 3, 20},
                    ScanCase{"FileEndsAloneOnOneThread", 50, 4, 1, 21}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

// A range of records is cut into chunks from its first record, and ends at
// its end, the header's count or the file's end, whichever comes first.
TEST(ParallelScanRangeTest, ChunksStartAtTheRangesFirstRecordAndStopAtItsEnd) {
    using Chunks = std::vector<std::pair<std::int64_t, std::size_t>>;
    const std::size_t recordsAt = 32 + 32 + 1;
    const std::string bytes = Records(20);
    TempFolder folder;
    const std::string whole = folder.write("whole.dbf", bytes);
    // Holds 13 whole records and nothing after them, while its header still counts 20.
    const std::string shortened =
        folder.write("short.dbf", bytes.substr(0, recordsAt + 13 * kRecordLength));
    const struct Case {
        const char* name;
        const std::string& path;
        // The end is not part of the range: 3 to 12 is nine records, cut into 4, 4 and 1. A
        // negative first is moved up to 0 before the cutting, so -4 to 3 gives one chunk of three
        // records.
        std::int64_t first, end;
        Chunks chunks;
    } cases[] = {
        {"inside the table", whole, 3, 12, {{3, 4}, {7, 4}, {11, 1}}},
        {"past the header's count", whole, 14, 100, {{14, 4}, {18, 2}}},
        {"past the file's end", shortened, 6, 20, {{6, 4}, {10, 3}}},
        {"empty", whole, 5, 5, {}},
        {"beyond every record", whole, 25, 30, {}},
        {"before the first record", whole, -4, 3, {{0, 3}}},
    };
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            Result<ClassicTable> table = LoadTable(c.path);
            ASSERT_TRUE(table);
            Chunks taken;
            std::string seen;
            ParallelScan(*table, {4 * kRecordLength, threads}, c.first, c.end)
                .Run<std::string>(
                    [](const RecordChunk& chunk, std::string& made) {
                        made.assign(chunk.bytes, chunk.count * chunk.length);
                    },
                    [&](const RecordChunk& chunk, const std::string& made) {
                        taken.emplace_back(chunk.first, chunk.count);
                        seen += made;
                        return true;
                    });
            EXPECT_EQ(taken, c.chunks);
            // With no chunks expected, both the start and the count are 0 and the bytes seen must
            // be empty.
            const std::int64_t from = c.chunks.empty() ? 0 : c.chunks.front().first;
            std::size_t records = 0;
            for (const auto& chunk : c.chunks) {
                records += chunk.second;
            }
            // The chunks of a range follow one another without gaps, so their joined bytes are one
            // stretch of the file.
            EXPECT_EQ(seen, bytes.substr(recordsAt + static_cast<std::size_t>(from) * kRecordLength,
                                         records * kRecordLength));
        }
    }
}

TEST(ParallelScanStopTest, NoChunkIsTakenAfterTakeSaysStop) {
    TempFolder folder;
    Result<ClassicTable> table = LoadTable(folder.write("t.dbf", Records(500)));
    ASSERT_TRUE(table);
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        // Four threads may have worked on later chunks by the time the second one is taken; those
        // must not reach the take callback.
        const Taken taken = Scan(*table, {3 * kRecordLength, threads}, 2);
        EXPECT_EQ(taken.chunks,
                  (std::vector<std::pair<std::int64_t, std::size_t>>{{0, 3}, {3, 3}}));
    }
}

// What work does once its turn has come stands between the takings of the
// chunk before and of its own, on whichever thread made it; once the taking
// says stop, a turn awaited never comes.
TEST(ParallelScanTurnTest, WorkInItsTurnComesBetweenTheTakingsAroundIt) {
    TempFolder folder;
    Result<ClassicTable> table = LoadTable(folder.write("t.dbf", Records(300)));
    ASSERT_TRUE(table);
    // Chunks are numbered from 1 here, as first / 2 + 1, so 0 never matches and the scan goes
    // through all 150. A stop at 40 falls on the chunk that starts at record 78.
    for (const std::size_t stopAt : {std::size_t{0}, std::size_t{40}}) {
        for (const unsigned threads : {1u, 4u}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", stop at " +
                         std::to_string(stopAt));
            std::vector<std::string> events;
            std::vector<std::string> expected;
            // Needs a name, unlike the scans run in one expression elsewhere, because work calls
            // AwaitTurn on it.
            ParallelScan scan(*table, {2 * kRecordLength, threads});
            scan.Run<int>(
                [&](const RecordChunk& chunk, int&) {
                    // Every third chunk's work is slow: a later chunk's turn
                    // given too soon would come before it.
                    if (chunk.first % 6 == 0) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                    // The events vector has no lock. Work may append to it only after its turn has
                    // come, which keeps it apart from the takings and from the work of other
                    // chunks. When the answer is false, nothing is appended.
                    if (scan.AwaitTurn(chunk)) {
                        events.push_back("turn " + std::to_string(chunk.first));
                    }
                },
                [&](const RecordChunk& chunk, int&) {
                    events.push_back("take " + std::to_string(chunk.first));
                    return static_cast<std::size_t>(chunk.first) / 2 + 1 != stopAt;
                });
            // Turn and take alternate strictly, on one thread as on four. With the stop at 40 the
            // list ends at "take 78", after 80 events, and no later turn may appear.
            for (std::int64_t first = 0; first < 300; first += 2) {
                expected.push_back("turn " + std::to_string(first));
                expected.push_back("take " + std::to_string(first));
                if (static_cast<std::size_t>(first) / 2 + 1 == stopAt) {
                    break;
                }
            }
            EXPECT_EQ(events, expected);
        }
    }
}

// What a thread keeps is that thread's alone, from chunk to chunk: a decoder
// kept there is never used by two threads at once.
TEST(ParallelScanKeepingTest, WhatAThreadKeepsIsUsedOnThatThreadOnly) {
    TempFolder folder;
    Result<ClassicTable> table = LoadTable(folder.write("t.dbf", Records(300)));
    ASSERT_TRUE(table);
    // A count of 0 marks an object not used yet; the first chunk then records which thread it
    // belongs to.
    struct Kept {
        std::thread::id thread;
        int chunks = 0;
    };
    // Atomic because work adds to them from several threads at once.
    std::atomic<int> strangers{0}, chunks{0};
    ParallelScan(*table, {2 * kRecordLength, 4})
        .RunKeeping<int, Kept>(
            [&](const RecordChunk&, int&, Kept& kept) {
                if (kept.chunks++ == 0) {
                    kept.thread = std::this_thread::get_id();
                } else if (kept.thread != std::this_thread::get_id()) {
                    ++strangers;
                }
                ++chunks;
            },
            [](const RecordChunk&, int&) { return true; });
    // 300 records, two to a chunk. Without this check a scan that ran no work would pass with no
    // strangers.
    EXPECT_EQ(chunks, 150);
    EXPECT_EQ(strangers, 0);
}

// The one-record scan reads no record of them either.
TEST(ParallelScanEdgeTest, ARecordLengthOfZeroGivesOneEmptyChunkThatEndsTheFile) {
    TempFolder folder;
    // Two rows are in the file, but the header gives their length as 0, so no number of bytes
    // would ever add up to a chunk of records.
    Result<ClassicTable> table = LoadTable(folder.write(
        "t.dbf",
        TableBuilder().field("N", 'C', 6).row({"a"}).row({"b"}).withRecordLength(0).bytes()));
    ASSERT_TRUE(table);
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::vector<std::tuple<std::int64_t, std::size_t, bool>> taken;
        ParallelScan(*table, {64, threads})
            .Run<int>([](const RecordChunk&, int&) {},
                      [&](const RecordChunk& chunk, int&) {
                          taken.emplace_back(chunk.first, chunk.count, chunk.fileEnded);
                          return true;
                      });
        // First record 0, a count of 0 and fileEnded set: the taking runs once and learns that
        // there is nothing more.
        EXPECT_EQ(taken, (std::vector<std::tuple<std::int64_t, std::size_t, bool>>{{0, 0, true}}));
    }
}

TEST(ScanPlanTest, ChunksHoldWholeRecordsAtLeastOneAndAtMostTheBound) {
    // Whole records that fit in the bytes: 700 / 7 is 100, while 699 has room for 99. Three bytes
    // hold no record of 7, yet a chunk must hold one or the scan could not move on. The last plan
    // would allow 1,073,741,824 records of one byte and is held to the bound.
    EXPECT_EQ((ScanPlan{700, 1}.RecordsPerChunk(7)), 100);
    EXPECT_EQ((ScanPlan{699, 1}.RecordsPerChunk(7)), 99);
    EXPECT_EQ((ScanPlan{3, 1}.RecordsPerChunk(7)), 1);
    EXPECT_EQ((ScanPlan{1 << 30, 1}.RecordsPerChunk(1)), ScanPlan::kMostRecordsPerChunk);
    EXPECT_GE(ScanPlan::ForThisMachine().threads, 1u);
}

}  // namespace
}  // namespace tabulon
