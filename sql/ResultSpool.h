#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ResultValue.h"
#include "SqlConnection.h"

namespace tabulon::sql {

// The rows of a query's result, of any number, kept in a temporary file that
// no other program can open (it has no name), so that memory stays flat: in
// memory only the file offset of every 256th row. The rows are those of the
// first statement that gives columns; the rows of later ones are counted, not
// kept. One thread runs the query into the spool while others read the rows
// written so far, by number.
class ResultSpool : public ResultSink {
public:
    ResultSpool();
    ~ResultSpool() override;
    ResultSpool(const ResultSpool&) = delete;
    ResultSpool& operator=(const ResultSpool&) = delete;

    // Whether the temporary file could be made; rows go nowhere without it.
    bool IsOpen() const { return m_descriptor >= 0; }

    void Columns(sqlite3_stmt* statement) override;
    bool Row(sqlite3_stmt* statement) override;
    // Writes the rows held back, so readers have every row; false when the
    // file could not take them (the disk is full), as Row says too.
    bool Finish();

    // The columns once the query has given them; read only after HasColumns.
    bool HasColumns() const { return m_hasColumns.load(std::memory_order_acquire); }
    const std::vector<ResultColumn>& ResultColumns() const { return m_columns; }
    // The rows readers can read.
    std::int64_t RowCount() const { return m_readable.load(std::memory_order_acquire); }
    // Rows of statements after the first that gives columns.
    std::int64_t LaterRows() const { return m_laterRows; }
    bool WriteFailed() const { return m_failed; }

    // Rows first to first + rows.size() - 1, each its columns' values; false
    // when they are not all readable.
    bool ReadRows(std::int64_t first, std::vector<std::vector<SpooledValue>>& rows) const;

private:
    bool WriteHeld();

    int m_descriptor = -1;
    std::vector<ResultColumn> m_columns;
    std::atomic<bool> m_hasColumns{false};
    bool m_statementKept = false;
    std::int64_t m_laterRows = 0;
    bool m_failed = false;

    // The writer's rows not yet in the file, and where they will begin.
    std::string m_held;
    std::uint64_t m_heldAt = 0;
    std::int64_t m_written = 0;  // rows appended, readable or held
    std::int64_t m_lastWrite = 0;

    // Where each block of rows begins in the file; shared with readers.
    mutable std::mutex m_blocksMutex;
    std::vector<std::uint64_t> m_blockStarts;
    std::atomic<std::int64_t> m_readable{0};
    std::atomic<std::uint64_t> m_fileSize{0};
};

}  // namespace tabulon::sql
