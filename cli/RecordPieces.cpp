#include "RecordPieces.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "ParallelScan.h"

namespace tabulon {

namespace {

// What a scan slot needs to make rows: its own decoder and filter (both keep
// state), its rows and their values.
class RowMaker {
public:
    RowMaker(const Table& table, const std::vector<const Column*>& columns,
             const CodePageInfo& codePage, writers::RowFormat format)
        : m_columns(columns),
          m_context(table.Decoding()),
          m_decoder(codePage),
          m_rows(format, m_decoder),
          m_values(columns.size()) {}

    void Append(std::string& out, std::int64_t recordNumber, std::string_view record) {
        for (std::size_t j = 0; j < m_columns.size(); ++j) {
            DecodeField(*m_columns[j], record, m_context, m_values[j]);
        }
        m_rows.AppendRow(out, recordNumber, record[0] == '*', m_values);
    }

private:
    const std::vector<const Column*>& m_columns;
    const DecodeContext m_context;
    const TextDecoder m_decoder;
    const writers::RecordRows m_rows;
    std::vector<CellValue> m_values;
};

// One chunk's rows; under a filter, of its matches only, with where each row
// starts, to cut the chunk where the rows asked for begin and end.
struct ChunkRows {
    std::unique_ptr<RowMaker> maker;
    std::optional<browse::RowFilter> filter;
    std::string rows;
    std::vector<std::size_t> starts;
};

}  // namespace

bool WriteRecordRows(StandardOutput& output, const Table& table,
                     const std::vector<const Column*>& columns, const CodePageInfo& codePage,
                     writers::RowFormat format, const browse::RowFilter* filter, std::int64_t first,
                     std::int64_t end) {
    const std::int64_t whole = table.WholeRecordCount();
    if (first >= end || whole == 0) {
        return output.Flush();
    }
    // Without a filter the rows asked for are those of the records scanned.
    const std::int64_t scanFirst = filter ? 0 : first;
    const std::int64_t scanEnd = filter ? whole : std::min(end, whole);
    std::int64_t matched = 0;  // under a filter, the matches taken so far
    bool written = true;
    ParallelScan(table, ScanPlan::ForMakingRows(), scanFirst, scanEnd)
        .Run<ChunkRows>(
            [&](const RecordChunk& chunk, ChunkRows& made) {
                if (!made.maker) {
                    made.maker = std::make_unique<RowMaker>(table, columns, codePage, format);
                    if (filter) {
                        made.filter.emplace(*filter);
                    }
                }
                made.rows.clear();
                made.starts.clear();
                for (std::size_t i = 0; i < chunk.count; ++i) {
                    const std::string_view record = chunk.Record(i);
                    if (made.filter) {
                        if (!made.filter->Matches(record)) {
                            continue;
                        }
                        made.starts.push_back(made.rows.size());
                    }
                    made.maker->Append(made.rows, chunk.first + static_cast<std::int64_t>(i),
                                       record);
                }
            },
            [&](const RecordChunk&, ChunkRows& made) {
                if (!filter) {
                    written = output.WritePiece(made.rows);
                    return written;
                }
                const auto rows = static_cast<std::int64_t>(made.starts.size());
                const std::int64_t from = std::clamp<std::int64_t>(first - matched, 0, rows);
                const std::int64_t to = std::clamp<std::int64_t>(end - matched, 0, rows);
                matched += rows;
                if (from < to) {
                    const std::size_t begin = made.starts[static_cast<std::size_t>(from)];
                    const std::size_t stop =
                        to < rows ? made.starts[static_cast<std::size_t>(to)] : made.rows.size();
                    written =
                        output.Write(std::string_view(made.rows.data() + begin, stop - begin));
                }
                return written && matched < end;
            });
    return written && output.Flush();
}

}  // namespace tabulon
