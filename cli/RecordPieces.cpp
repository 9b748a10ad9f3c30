#include "RecordPieces.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "table/ParallelScan.h"

namespace tabulon {

namespace {

// What a scan thread keeps to make rows: their values, the row writer's
// storage and a copy of the decoder, read for every text, all in one
// processor's cache (one decoder shared by every thread costs a tenth more).
class RowMaker {
public:
    RowMaker(const Table& table, const std::vector<const Column*>& columns,
             const TextDecoder& decoder, writers::RowFormat format)
        : m_values(table.Decoding(), columns), m_decoder(decoder), m_rows(format, m_decoder) {}

    // False when spill failed, the row then left unfinished.
    bool Append(std::string& out, std::int64_t recordNumber, std::string_view record,
                const writers::RecordRows::Spill& spill) {
        return m_rows.AppendRow(out, recordNumber, record[0] == '*', m_values.Decode(record),
                                spill);
    }

private:
    writers::RecordValues m_values;
    const TextDecoder m_decoder;
    const writers::RecordRows m_rows;
};

// What a scan thread makes rows with.
struct ThreadMaker {
    std::unique_ptr<RowMaker> maker;
};

// One chunk's rows; under a filter, of its matches only, with where each row
// starts, to cut the chunk where the rows asked for begin and end. A long
// value's row is written as it grows, once the chunks before it are: rows
// holds the chunk's rows from its first spilled byte on, and the places in
// starts count from the chunk's first row.
struct ChunkRows {
    std::string rows;
    std::vector<std::size_t> starts;
    std::size_t spilled = 0;
};

}  // namespace

bool WriteRecordRows(StandardOutput& output, const Table& table,
                     const std::vector<const Column*>& columns, const CodePageInfo& codePage,
                     writers::RowFormat format, const records::RowFilter* filter, std::int64_t first,
                     std::int64_t end) {
    const std::int64_t whole = table.WholeRecordCount();
    if (first >= end || whole == 0) {
        return output.Flush();
    }
    // Without a filter the rows asked for are those of the records scanned.
    const std::int64_t scanFirst = filter ? 0 : first;
    const std::int64_t scanEnd = filter ? whole : std::min(end, whole);
    std::int64_t matched = 0;  // under a filter, the matches of the chunks taken
    // Writes what of a chunk's rows in hand is asked for and lets go of them,
    // in the chunk's turn: when it is taken, or before, as its rows spill.
    const auto handOn = [&](ChunkRows& made) {
        if (!filter) {
            return output.WritePiece(made.rows);
        }
        // A row not made yet starts past every byte made.
        const auto startOf = [&made](std::int64_t match) {
            return match < static_cast<std::int64_t>(made.starts.size())
                       ? made.starts[static_cast<std::size_t>(match)]
                       : std::numeric_limits<std::size_t>::max();
        };
        const auto rows = static_cast<std::int64_t>(made.starts.size());
        const std::size_t begin =
            std::max(startOf(std::clamp<std::int64_t>(first - matched, 0, rows)), made.spilled);
        const std::size_t stop = std::min(startOf(std::clamp<std::int64_t>(end - matched, 0, rows)),
                                          made.spilled + made.rows.size());
        if (begin < stop) {
            output.Write(std::string_view(made.rows.data() + (begin - made.spilled), stop - begin));
        }
        made.spilled += made.rows.size();
        made.rows.clear();
        return !output.Failed();
    };
    const TextDecoder decoder(codePage);
    ParallelScan scan(table, ScanPlan::ForMakingRows(), scanFirst, scanEnd);
    scan.RunKeeping<ChunkRows, ThreadMaker>(
        [&](const RecordChunk& chunk, ChunkRows& made, ThreadMaker& thread) {
            if (!thread.maker) {
                thread.maker = std::make_unique<RowMaker>(table, columns, decoder, format);
            }
            made.rows.clear();
            made.starts.clear();
            made.spilled = 0;
            // Made once a chunk: passed as a lambda, a Spill would be made,
            // and allocated, for every row.
            const writers::RecordRows::Spill spill = [&](std::string&) {
                return scan.AwaitTurn(chunk) && handOn(made);
            };
            for (std::size_t i = 0; i < chunk.count; ++i) {
                const std::string_view record = chunk.Record(i);
                if (filter) {
                    if (!filter->Matches(record)) {
                        continue;
                    }
                    made.starts.push_back(made.spilled + made.rows.size());
                }
                if (!thread.maker->Append(made.rows, chunk.first + static_cast<std::int64_t>(i),
                                          record, spill)) {
                    return;
                }
            }
        },
        [&](const RecordChunk&, ChunkRows& made) {
            const bool written = handOn(made);
            matched += static_cast<std::int64_t>(made.starts.size());
            return written && (!filter || matched < end);
        });
    return output.Flush();
}

}  // namespace tabulon
