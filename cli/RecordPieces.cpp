#include "RecordPieces.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tabulon {

namespace {

// Records are read and made into rows a piece at a time: large enough that a
// piece costs one read and little coordination, small enough that the pieces
// in hand stay a few megabytes whatever the table's size.
constexpr std::size_t kPieceBytes = 32 << 10;
// The threads that make rows; past this the writing of the output is what
// takes the time.
constexpr unsigned kMostThreads = 16;

// The cores this process may run on (taskset and containers narrow them),
// which are what its threads share.
unsigned CoresToRunOn() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// What one thread needs to make rows: its own decoder (iconv keeps state),
// its rows and their values, and the bytes of the records it reads.
class RowMaker {
public:
    RowMaker(const Table& table, const std::vector<const Column*>& columns,
             const CodePageInfo& codePage, writers::RowFormat format)
        : m_table(table),
          m_columns(columns),
          m_context(table.Decoding()),
          m_decoder(codePage),
          m_rows(format, m_decoder),
          m_values(columns.size()) {}

    const writers::RecordRows& Rows() const { return m_rows; }

    // The rows of records first up to (not including) end; false when the
    // file ended (or failed to read) before end, after the rows of the
    // records it held whole. spill, where given, writes out as long values
    // make it grow, and written says whether every write succeeded.
    bool Append(std::string& out, std::int64_t first, std::int64_t end,
                const writers::RecordRows::Spill& spill = {}, bool* written = nullptr) {
        const std::size_t length = m_table.RecordLength();
        m_bytes.resize(static_cast<std::size_t>(end - first) * length);
        const ReadOutcome read =
            m_table.ReadRecords(first, static_cast<std::size_t>(end - first), m_bytes.data());
        const std::size_t held = read.bytesRead / length;
        for (std::size_t i = 0; i < held; ++i) {
            const std::string_view record(m_bytes.data() + i * length, length);
            for (std::size_t j = 0; j < m_columns.size(); ++j) {
                DecodeField(*m_columns[j], record, m_context, m_values[j]);
            }
            if (!m_rows.AppendRow(out, first + static_cast<std::int64_t>(i), record[0] == '*',
                                  m_values, spill)) {
                *written = false;
                return false;
            }
        }
        return read.end == ReadEnd::Whole;
    }

private:
    const Table& m_table;
    const std::vector<const Column*>& m_columns;
    const DecodeContext m_context;
    const TextDecoder m_decoder;
    const writers::RecordRows m_rows;
    std::vector<CellValue> m_values;
    std::vector<char> m_bytes;
};

// The pieces of records, made into rows on several threads and written in
// file order by the calling one. A thread takes the next piece only while it
// has a slot to put the rows in, one a thread and two more: enough that no
// thread waits on a slow one, few enough that memory stays flat, as rows can
// be several times longer than their records.
class PieceRun {
public:
    PieceRun(StandardOutput& output, std::int64_t first, std::int64_t end, std::int64_t perPiece,
             unsigned threads)
        : m_output(output),
          m_first(first),
          m_end(end),
          m_perPiece(perPiece),
          m_pieces((end - first + perPiece - 1) / perPiece),
          m_slots(threads + 2) {}

    // Makes pieces into rows until every piece is made or the run stops.
    void Work(RowMaker& maker) {
        std::string out;
        for (;;) {
            std::int64_t piece;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_free.wait(lock, [&] {
                    return m_stopped || m_taken == m_pieces ||
                           m_taken < m_written + static_cast<std::int64_t>(m_slots.size());
                });
                if (m_stopped || m_taken == m_pieces) {
                    return;
                }
                piece = m_taken++;
            }
            const std::int64_t from = m_first + piece * m_perPiece;
            bool written = true;
            const bool whole = maker.Append(
                out, from, std::min(m_end, from + m_perPiece),
                [this, piece](std::string& rows) { return WriteInTurn(piece, rows); }, &written);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                Slot& slot = SlotOf(piece);
                slot.rows.swap(out);
                slot.made = true;
                slot.whole = whole;
                slot.written = written;
            }
            out.clear();
            m_made.notify_one();
        }
    }

    // Rows of long values that a thread spills while it makes a piece are
    // written once every piece before it has been, and before the rest of
    // the piece, which the calling thread writes as it waits for it.
    bool WriteInTurn(std::int64_t piece, std::string& rows) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_turn.wait(lock, [&] { return m_stopped || m_writtenWhole == piece; });
            if (m_stopped) {
                return false;
            }
        }
        return m_output.WritePiece(rows);
    }

    // Writes the pieces in order as they are made, up to the first that the
    // file ended in; false when writing failed. The threads end with it.
    bool WriteInOrder() {
        std::string rows;
        bool written = true;
        bool whole = true;
        for (std::int64_t piece = 0; piece < m_pieces && written && whole; ++piece) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                Slot& slot = SlotOf(piece);
                m_made.wait(lock, [&] { return slot.made; });
                rows.swap(slot.rows);
                slot.made = false;
                whole = slot.whole;
                written = slot.written;
                ++m_written;
            }
            // One slot came free, so one thread may take a piece.
            m_free.notify_one();
            written = written && m_output.WritePiece(rows);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_writtenWhole = piece + 1;
            }
            // The next piece's thread may spill.
            m_turn.notify_all();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_free.notify_all();
        m_turn.notify_all();
        return written;
    }

private:
    struct Slot {
        std::string rows;
        bool made = false;
        bool whole = false;
        bool written = true;  // every spill of its rows was
    };

    Slot& SlotOf(std::int64_t piece) {
        return m_slots[static_cast<std::size_t>(piece) % m_slots.size()];
    }

    StandardOutput& m_output;
    const std::int64_t m_first, m_end, m_perPiece, m_pieces;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_free, m_made, m_turn;
    std::int64_t m_taken = 0;         // pieces a thread has taken
    std::int64_t m_written = 0;       // pieces taken to be written
    std::int64_t m_writtenWhole = 0;  // pieces whose rows are all written
    bool m_stopped = false;
};

}  // namespace

bool WriteRecordRows(StandardOutput& output, const Table& table,
                     const std::vector<const Column*>& columns, const CodePageInfo& codePage,
                     writers::RowFormat format, std::int64_t first, std::int64_t end) {
    if (first >= end) {
        return output.Flush();
    }
    RowMaker maker(table, columns, codePage, format);
    const std::int64_t perPiece =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(kPieceBytes / table.RecordLength()));
    const std::int64_t pieces = (end - first + perPiece - 1) / perPiece;
    const unsigned threads =
        static_cast<unsigned>(std::min<std::int64_t>({CoresToRunOn(), kMostThreads, pieces}));
    if (threads == 1) {
        // One piece or one core: no thread to start.
        std::string rows;
        bool written = true;
        const auto write = [&output](std::string& out) { return output.WritePiece(out); };
        for (std::int64_t from = first; from < end; from += perPiece) {
            const bool whole =
                maker.Append(rows, from, std::min(end, from + perPiece), write, &written);
            if (!written || !output.WritePiece(rows)) {
                return false;
            }
            if (!whole) {
                break;
            }
        }
        return output.Flush();
    }
    PieceRun run(output, first, end, perPiece, threads);
    std::vector<std::unique_ptr<RowMaker>> makers;
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) {
        makers.push_back(std::make_unique<RowMaker>(table, columns, codePage, format));
        workers.emplace_back([&run, &maker = *makers.back()] { run.Work(maker); });
    }
    const bool written = run.WriteInOrder();
    for (std::thread& worker : workers) {
        worker.join();
    }
    return written && output.Flush();
}

}  // namespace tabulon
