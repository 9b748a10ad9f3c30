/*
 * Stores result rows in an unnamed temporary file and reads them back by number while the query
 * still runs. Row encodes values into m_held, and WriteHeld appends that to the file and then
 * publishes the new size and row count. ReadRows finds the block that holds a row, reads it whole
 * and decodes it from its start. A value is a type byte followed by eight bytes for a number, a
 * four-byte length and the bytes for a text or blob, or nothing for NULL. Columns, Row and Finish
 * belong to the one writing thread.
 */
#include "ResultSpool.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace tabulon::sql {

namespace {

// A larger block means fewer offsets in memory but more rows decoded to reach one. A million rows
// need 3,907 offsets, about 31 KB, and a reader passes over at most 255 rows before the one it
// wants.
constexpr std::int64_t kBlockRows = 256;
// Rows are held back until this much is waiting, or a while has passed, so
// that the file is written in large pieces and readers still see rows come.
constexpr std::size_t kHeldBytes = 256 << 10;
// The time is looked at only when a row arrives, so rows held while a query pauses wait for its
// next row or for Finish.
constexpr std::int64_t kHeldMilliseconds = 50;

// The steady clock is not moved by changes to the system time, which could otherwise hold rows
// back or write them too often.
std::int64_t Milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The temporary folder as SQLite's own temporary files find it, so a large
// result lies on the disk they use, and never beside the tables.
int OpenUnnamedFile() {
    std::vector<std::string> folders;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) {
        folders.emplace_back(tmpdir);
    }
    // The folders are tried in this order, and the first that takes a file wins.
    folders.insert(folders.end(), {"/var/tmp", "/tmp"});
    for (const std::string& folder : folders) {
        const int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            return descriptor;
        }
        // A file system without unnamed files: a named one, unlinked at once.
        std::string path = folder + "/tabulon-result-XXXXXX";
        // mkostemp replaces the X letters in path itself, so path then holds the real name that
        // unlink needs.
        const int named = mkostemp(path.data(), O_CLOEXEC);
        if (named >= 0) {
            // The file lives on without a name until its descriptor is closed, so nothing is left
            // behind even after a crash.
            unlink(path.c_str());
            return named;
        }
    }
    return -1;
}

// Numbers are stored in the machine's own byte order, which suffices because the process that
// writes the file also reads it.
template <typename Number>
void AppendNumber(std::string& out, Number number) {
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    out.append(bytes, sizeof number);
}

template <typename Number>
Number TakeNumber(const char*& at) {
    Number number;
    // A number follows a type byte and may lie at an unaligned address, so it is copied out rather
    // than read through a cast pointer.
    std::memcpy(&number, at, sizeof number);
    at += sizeof number;
    return number;
}

void AppendBytes(std::string& out, const void* bytes, int size) {
    // The length is written even when it is 0, since the reader expects it after each text or
    // blob.
    AppendNumber(out, std::uint32_t(size));
    if (size > 0) {  // an empty text or blob may have no bytes at all
        out.append(static_cast<const char*>(bytes), std::size_t(size));
    }
}

}  // namespace

ResultSpool::ResultSpool() : m_descriptor(OpenUnnamedFile()), m_lastWrite(Milliseconds()) {
    m_failed = m_descriptor < 0;
}

ResultSpool::~ResultSpool() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
}

void ResultSpool::Columns(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    // Of CREATE TABLE, SELECT 1 and SELECT 2 run in turn, the first has no columns, the second is
    // kept and the third is counted in m_laterRows.
    m_statementKept = count > 0 && !m_hasColumns.load(std::memory_order_relaxed);
    if (!m_statementKept) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const char* declared = sqlite3_column_decltype(statement, i);
        m_columns.push_back({sqlite3_column_name(statement, i),
                             declared ? std::optional<std::string>(declared) : std::nullopt});
    }
    // The release store comes after the last column is added, so a reader that sees true through
    // HasColumns sees the full list, which does not change afterwards.
    m_hasColumns.store(true, std::memory_order_release);
}

bool ResultSpool::Row(sqlite3_stmt* statement) {
    if (!m_statementKept) {
        ++m_laterRows;
        // Returning true lets later statements run to their end, so that their rows are counted.
        return true;
    }
    if (m_failed) {
        return false;
    }
    // Rows 0, 256, 512 and so on begin a block. Its offset counts the bytes still held: with 1,000
    // bytes in the file and 24 waiting, the block begins at 1,024. The lock is needed because
    // push_back may move the vector while a reader looks into it.
    if (m_written % kBlockRows == 0) {
        const std::lock_guard<std::mutex> lock(m_blocksMutex);
        m_blockStarts.push_back(m_heldAt + m_held.size());
    }
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const int type = sqlite3_column_type(statement, i);
        switch (type) {
            case SQLITE_INTEGER:
                m_held += char(SpooledValue::Type::Integer);
                AppendNumber(m_held, std::int64_t(sqlite3_column_int64(statement, i)));
                break;
            case SQLITE_FLOAT:
                m_held += char(SpooledValue::Type::Real);
                AppendNumber(m_held, sqlite3_column_double(statement, i));
                break;
            case SQLITE_TEXT: {
                m_held += char(SpooledValue::Type::Text);
                // The text is fetched before its length, which SQLite gives for the form last
                // asked for.
                const unsigned char* text = sqlite3_column_text(statement, i);
                AppendBytes(m_held, text, sqlite3_column_bytes(statement, i));
                break;
            }
            case SQLITE_BLOB: {
                m_held += char(SpooledValue::Type::Blob);
                const void* blob = sqlite3_column_blob(statement, i);
                AppendBytes(m_held, blob, sqlite3_column_bytes(statement, i));
                break;
            }
            default:
                m_held += char(SpooledValue::Type::Null);
        }
    }
    ++m_written;
    if (m_held.size() >= kHeldBytes || Milliseconds() - m_lastWrite >= kHeldMilliseconds) {
        return WriteHeld();
    }
    return true;
}

bool ResultSpool::Finish() {
    return WriteHeld();
}

bool ResultSpool::WriteHeld() {
    m_lastWrite = Milliseconds();
    if (m_failed) {
        return false;
    }
    std::size_t done = 0;
    while (done < m_held.size()) {
        // pwrite and pread take their own offsets, so the writer and the readers share one
        // descriptor without moving a common file position. A write may take fewer bytes than
        // asked, hence the loop.
        const ssize_t wrote =
            pwrite(m_descriptor, m_held.data() + done, m_held.size() - done, off_t(m_heldAt + done));
        if (wrote <= 0) {
            m_failed = true;
            return false;
        }
        done += std::size_t(wrote);
    }
    m_heldAt += m_held.size();
    m_held.clear();
    // The size is published before the row count. A reader loads them the other way round, so the
    // size it gets covers at least the rows it was promised.
    m_fileSize.store(m_heldAt, std::memory_order_release);
    m_readable.store(m_written, std::memory_order_release);
    return true;
}

bool ResultSpool::ReadRows(std::int64_t first,
                           std::vector<std::vector<SpooledValue>>& rows) const {
    // The caller sets how many rows it wants by the size of rows.
    const std::int64_t end = first + std::int64_t(rows.size());
    if (first < 0 || end > RowCount()) {
        return false;
    }
    const std::uint64_t fileSize = m_fileSize.load(std::memory_order_acquire);
    std::string block;
    for (std::int64_t row = first; row < end;) {
        const std::int64_t blockNumber = row / kBlockRows;
        std::uint64_t begin, stop;
        {
            const std::lock_guard<std::mutex> lock(m_blocksMutex);
            begin = m_blockStarts[std::size_t(blockNumber)];
            // The next block may already have an offset beyond the file size loaded above, as its
            // rows can still be held or just written; the smaller of the two keeps the read within
            // published bytes.
            stop = std::size_t(blockNumber + 1) < m_blockStarts.size()
                       ? std::min(m_blockStarts[std::size_t(blockNumber + 1)], fileSize)
                       : fileSize;
        }
        block.resize(stop - begin);
        std::size_t done = 0;
        while (done < block.size()) {
            const ssize_t got =
                pread(m_descriptor, block.data() + done, block.size() - done, off_t(begin + done));
            if (got <= 0) {
                return false;
            }
            done += std::size_t(got);
        }
        const char* at = block.data();
        const char* blockEnd = block.data() + block.size();
        const std::int64_t blockEndRow = std::min(end, (blockNumber + 1) * kBlockRows);
        // Rows differ in length, so decoding starts at the block's first row. For rows 500 to 519,
        // block 1 is decoded from row 256 and gives 500 to 511, then block 2 gives 512 to 519.
        for (std::int64_t next = blockNumber * kBlockRows; next < blockEndRow; ++next) {
            const bool wanted = next >= row;
            std::vector<SpooledValue>* values = wanted ? &rows[std::size_t(next - first)] : nullptr;
            if (values) {
                values->resize(m_columns.size());
            }
            for (std::size_t column = 0; column < m_columns.size(); ++column) {
                if (at >= blockEnd) {
                    return false;
                }
                SpooledValue read;
                read.type = SpooledValue::Type(*at++);
                switch (read.type) {
                    case SpooledValue::Type::Integer:
                        read.integer = TakeNumber<std::int64_t>(at);
                        break;
                    case SpooledValue::Type::Real:
                        read.real = TakeNumber<double>(at);
                        break;
                    case SpooledValue::Type::Text:
                    case SpooledValue::Type::Blob: {
                        const auto size = TakeNumber<std::uint32_t>(at);
                        // The bytes of a row that is passed over are not copied, but at must still
                        // move past them to reach the next value.
                        if (wanted) {
                            read.bytes.assign(at, size);
                        }
                        at += size;
                        break;
                    }
                    case SpooledValue::Type::Null:
                        break;
                }
                if (values) {
                    (*values)[column] = std::move(read);
                }
            }
        }
        row = blockEndRow;
    }
    return true;
}

}  // namespace tabulon::sql
