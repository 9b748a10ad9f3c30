#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SqlTable.h"
#include "SqlValue.h"

namespace tabulon::sql {

// The fields a statement reads, as SQLite's colUsed gives them: bit c for
// column c, the top bit for every column from the 64th on.
using UsedColumns = std::uint64_t;

// The records of one chunk a scan kept, each with the values of the fields
// the statement reads, made ready for SQLite, but for its memos.
struct ReadyChunk {
    std::size_t records = 0;  // read, kept or not
    std::vector<std::int64_t> numbers;
    std::vector<bool> deleted;  // only where the table keeps deleted records
    std::vector<SqlReady> values;  // a row of the fields made ready for each record
    std::string storage;  // the bytes of the texts and blobs among them
    std::string kept;  // the records' bytes, where a memo is read
};

// A scan of a table's records from first up to end, read and decoded ahead of
// its reader on other cores: one thread runs the parallel scan, whose threads
// drop the deleted records (unless the table keeps them) and make the used
// fields' values ready; the chunks come to the reader in file order through a
// queue of a few, so the reader only picks values. A memo, which may be of
// any length, is left for the reader to read from the record, so that the
// chunks in hand stay the size of their records. Ending it, as its
// destructor does however far it came, stops the threads before it returns.
// The records of each chunk the reader comes to, kept or not, are added to
// scanned.
class ReadAhead {
public:
    ReadAhead(const SqlTable& table, UsedColumns used, std::int64_t first, std::int64_t end,
              std::int64_t& scanned);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Moves to the next record kept, the first at the first call; false past
    // the last.
    bool Next();

    // Of the record moved to:
    std::int64_t RecordNumber() const { return m_chunk->numbers[m_row]; }
    bool Deleted() const { return m_chunk->deleted[m_row]; }
    // Whether the value of field column is read from the record's bytes.
    bool LeftToReader(int column) const { return m_slotOf[column] == kLeftToReader; }
    std::string_view Record() const {
        return std::string_view(m_chunk->kept).substr(m_row * m_recordLength, m_recordLength);
    }
    // The value of field column, made ready; NULL for a field the statement
    // said it does not read, which SQLite does not ask for.
    const SqlReady& Value(int column) const {
        static const SqlReady kNull;
        const int slot = m_slotOf[column];
        return slot < 0 ? kNull : m_chunk->values[m_row * m_fields.size() + std::size_t(slot)];
    }
    const char* Storage() const { return m_chunk->storage.data(); }

private:
    void Scan(std::int64_t first, std::int64_t end);
    // The scan's taking: hands made on to the reader, which gives back the
    // storage of a chunk it is done with; false once the reader has ended.
    bool Hand(ReadyChunk& made);

    const SqlTable& m_table;
    std::int64_t& m_scanned;
    static constexpr int kLeftToReader = -2;
    std::vector<const Column*> m_fields;  // those made ready, in column order
    std::vector<int> m_slotOf;  // a column's place among them, or -1, or kLeftToReader
    std::size_t m_recordLength;
    bool m_keepsRecords = false;

    // The queue: chunks in file order from m_read on, m_held of them; the
    // chunk being read stays in place until the reader moves past it.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<ReadyChunk> m_queue;
    std::size_t m_read = 0;
    std::size_t m_held = 0;
    bool m_scanEnded = false;
    bool m_readerEnded = false;

    const ReadyChunk* m_chunk = nullptr;  // the one being read
    std::size_t m_row = 0;
    std::thread m_scan;
};

}  // namespace tabulon::sql
