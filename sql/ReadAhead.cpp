#include "ReadAhead.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "table/FieldType.h"
#include "table/ParallelScan.h"

namespace tabulon::sql {

namespace {

// Chunks made ready and waiting for the reader, besides the one it reads:
// enough that the reader finds the next one made when the threads run at its
// pace; the scan's own slots hold those being made.
constexpr std::size_t kQueuedChunks = 4;

bool IsUsed(UsedColumns used, int column) {
    return (used >> std::min(column, 63)) & 1;
}

// What a scan thread decodes with: a value's storage and a copy of the
// decoder, in its own processor's cache.
struct Decoding {
    CellValue value;
    std::optional<TextDecoder> decoder;
};

}  // namespace

ReadAhead::ReadAhead(const SqlTable& table, UsedColumns used, std::int64_t first,
                     std::int64_t end, std::int64_t& scanned)
    : m_table(table),
      m_scanned(scanned),
      m_slotOf(table.Fields().size(), -1),
      m_recordLength(table.Source().RecordLength()),
      m_queue(kQueuedChunks + 1) {
    for (std::size_t column = 0; column < table.Fields().size(); ++column) {
        const Column& field = *table.Fields()[column];
        if (!IsUsed(used, int(column))) {
            continue;
        }
        if (IsMemoField(field, table.Source().Format())) {
            m_slotOf[column] = kLeftToReader;
            m_keepsRecords = true;
        } else {
            m_slotOf[column] = int(m_fields.size());
            m_fields.push_back(&field);
        }
    }
    m_scan = std::thread([this, first, end] { Scan(first, end); });
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard<std::mutex> held(m_lock);
        m_readerEnded = true;
    }
    m_changed.notify_all();
    m_scan.join();
}

void ReadAhead::Scan(std::int64_t first, std::int64_t end) {
    const bool keepDeleted = m_table.WithDeleted();
    const DecodeContext& context = m_table.Decoding();
    ParallelScan(m_table.Source(), ScanPlan::ForThisMachine(), first, end)
        .RunKeeping<ReadyChunk, Decoding>(
            [&](const RecordChunk& chunk, ReadyChunk& made, Decoding& decoding) {
                if (!decoding.decoder) {
                    decoding.decoder.emplace(m_table.Decoder());
                }
                made.records = chunk.count;
                made.numbers.clear();
                made.deleted.clear();
                made.values.clear();
                made.storage.clear();
                made.kept.clear();
                for (std::size_t i = 0; i < chunk.count; ++i) {
                    const std::string_view record = chunk.Record(i);
                    const bool deleted = record[0] == '*';
                    if (deleted && !keepDeleted) {
                        continue;
                    }
                    made.numbers.push_back(chunk.first + std::int64_t(i));
                    if (keepDeleted) {
                        made.deleted.push_back(deleted);
                    }
                    if (m_keepsRecords) {
                        made.kept += record;
                    }
                    for (const Column* field : m_fields) {
                        DecodeField(*field, record, context, decoding.value);
                        made.values.push_back(
                            MakeReady(decoding.value, *field, *decoding.decoder, made.storage));
                    }
                }
            },
            [&](const RecordChunk&, ReadyChunk& made) { return Hand(made); });
    {
        std::lock_guard<std::mutex> held(m_lock);
        m_scanEnded = true;
    }
    m_changed.notify_all();
}

bool ReadAhead::Hand(ReadyChunk& made) {
    std::unique_lock<std::mutex> held(m_lock);
    m_changed.wait(held, [&] { return m_readerEnded || m_held < m_queue.size(); });
    if (m_readerEnded) {
        return false;
    }
    // The chunk the slot held, read to its end, leaves its storage to the
    // scan's next chunk.
    std::swap(m_queue[(m_read + m_held) % m_queue.size()], made);
    ++m_held;
    held.unlock();
    m_changed.notify_all();
    return true;
}

bool ReadAhead::Next() {
    if (m_chunk && ++m_row < m_chunk->numbers.size()) {
        return true;
    }
    std::unique_lock<std::mutex> held(m_lock);
    // A chunk whose records were all deleted is passed over.
    do {
        if (m_chunk) {
            m_read = (m_read + 1) % m_queue.size();
            --m_held;
            m_changed.notify_all();
        }
        m_changed.wait(held, [&] { return m_held > 0 || m_scanEnded; });
        if (m_held == 0) {
            m_chunk = nullptr;
            return false;
        }
        m_chunk = &m_queue[m_read];
        m_scanned += std::int64_t(m_chunk->records);
        m_row = 0;
    } while (m_chunk->numbers.empty());
    return true;
}

}  // namespace tabulon::sql
