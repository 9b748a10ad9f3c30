/*
 * Copies tables into a new SQLite database file, one SQL table for each. ExportToSqliteFile opens
 * the tables in turn and hands them to one SqliteExport, which works on a staged file that is put
 * in place after the database has closed without error. In Write, scan threads decode chunks into
 * ChunkValues through MakeValues, and a second callback binds those values to INSERT statements.
 * The first failure stays in m_failure and makes later Execute calls do nothing, so an export
 * cannot carry on past it.
 */
#include "SqliteExport.h"

#include <algorithm>
#include <vector>

#include <sqlite3.h>

#include <cerrno>
#include <memory>

#include "ColumnNames.h"
#include "SqlValue.h"
#include "export/OutputGuard.h"
#include "export/StagedFile.h"
#include "table/ParallelScan.h"

namespace tabulon::sql {

namespace {

// A value as a scan thread made it, its bytes in its chunk's storage.
struct MadeCell {
    SqlReady::Type type;
    std::int64_t integer;
    double real;
    // An offset, not a pointer: the chunk's bytes may move in memory while more values are
    // appended.
    std::size_t offset;
    std::size_t size;
};

// One chunk's rows, their values field after field, record after record.
struct ChunkValues {
    std::vector<std::int64_t> recnos;
    std::vector<unsigned char> deleted;
    // Holds one cell per field for each entry of recnos, so row r starts at r times the number of
    // fields; bindRow depends on that.
    std::vector<MadeCell> cells;
    std::string bytes;
    std::int64_t unreadable = 0;
    std::int64_t nulsRemoved = 0;
};

// A prepared statement, finalized when it goes.
struct Statement {
    // A failed prepare leaves statement null, which Write tests for and sqlite3_finalize accepts.
    // SQLite refuses to close a connection that still has unfinalized statements, so these must be
    // gone before Close.
    Statement(sqlite3* db, const std::string& sql) {
        sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* statement = nullptr;
};

constexpr std::size_t kBatchRows = 64;

// What a scan thread keeps from chunk to chunk to decode with.
struct Decoding {
    CellValue value;
    std::string scratch;
};

// SQLite gives DATE and DATETIME columns numeric affinity, but ISO text such as 2024-01-31 does
// not read as a number and so is stored as text.
const char* ExportedType(const Column& column, TableFormat format) {
    if (column.type == 'D') {
        return "DATE";
    }
    if (column.type == 'T' || column.type == '@') {
        return "DATETIME";
    }
    return DeclaredType(column, format);
}

// Runs on scan threads, so it uses no SQLite connection and changes nothing but made and decoding.
void MakeValues(const SqlTable& table, const RecordChunk& chunk, ChunkValues& made,
                Decoding& decoding) {
    made.recnos.clear();
    made.deleted.clear();
    made.cells.clear();
    made.bytes.clear();
    made.unreadable = made.nulsRemoved = 0;
    const std::vector<const Column*>& fields = table.Fields();
    for (std::size_t i = 0; i < chunk.count; ++i) {
        const std::string_view record = chunk.Record(i);
        const bool deleted = record[0] == '*';
        if (deleted && !table.WithDeleted()) {
            continue;
        }
        // Skipped records still count in i, so the others keep their own numbers: with chunk.first
        // 100 and record 101 deleted, the rows are 100, 102 and on.
        made.recnos.push_back(chunk.first + std::int64_t(i));
        made.deleted.push_back(deleted);
        for (const Column* field : fields) {
            DecodeField(*field, record, table.Decoding(), decoding.value);
            decoding.scratch.clear();
            const SqlReady ready =
                MakeReady(decoding.value, *field, table.Decoder(), decoding.scratch);
            made.unreadable += ready.unreadable;
            // The value's bytes go at the end of the chunk's storage, and their size is taken
            // below from how far it grew, as the text appended can be shorter than scratch: 5
            // bytes with one NUL among them, put at offset 40, end at 44, a size of 4.
            const std::size_t offset = made.bytes.size();
            MadeCell cell{ready.type, 0, 0, offset, 0};
            if (ready.type == SqlReady::Type::Integer) {
                cell.integer = ready.integer;
            } else if (ready.type == SqlReady::Type::Real) {
                cell.real = ready.real;
            } else if (ready.type == SqlReady::Type::Text) {
                AppendWithoutNuls(made.bytes, decoding.scratch, made.nulsRemoved);
            } else if (ready.type == SqlReady::Type::Blob) {
                made.bytes += decoding.scratch;
            }
            cell.size = made.bytes.size() - offset;
            made.cells.push_back(cell);
        }
    }
}

}  // namespace

// Write inserts without naming columns, so its binding order must stay the one here: fields,
// record number, then the deleted mark.
std::string ExportSchema(const SqlTable& table) {
    std::string schema = "CREATE TABLE " + QuotedName(table.Name()) + "(";
    for (std::size_t i = 0; i < table.Fields().size(); ++i) {
        schema += QuotedName(table.ColumnNames()[i]) + " " +
                  ExportedType(*table.Fields()[i], table.Source().Format()) + ", ";
    }
    schema += QuotedName(table.RecnoName()) + " INTEGER PRIMARY KEY";
    if (table.WithDeleted()) {
        schema += ", " + QuotedName(table.DeletedName()) + " INTEGER";
    }
    return schema + ")";
}

SqliteExport::SqliteExport(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        Failed();
        return;
    }
    // A negative cache_size counts KiB, which makes this 64 MiB.
    Execute(
        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE;"
        "PRAGMA cache_size = -65536");
}

SqliteExport::~SqliteExport() {
    sqlite3_close(m_db);
}

// Keeps the first message, since later errors tend to follow from it, and returns false so that
// callers can return its result. The connection is null when SQLite could not allocate it, and
// then has no message to ask for.
bool SqliteExport::Failed() {
    if (m_failure.empty()) {
        m_failure = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    }
    return false;
}

bool SqliteExport::Execute(const std::string& statement) {
    return m_failure.empty() &&
           (sqlite3_exec(m_db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ||
            Failed());
}

bool SqliteExport::Write(const SqlTable& table, const Progress& progress, ExportCounts& counts) {
    if (!Execute("BEGIN") || !Execute(ExportSchema(table))) {
        return false;
    }
    const std::size_t fields = table.Fields().size();
    const std::size_t columns = fields + 1 + table.WithDeleted();
    // Rows go in several to a statement where they can, as a statement's
    // run costs more than binding a row; SQLite takes 32766 values at most.
    const std::size_t batchRows = std::clamp<std::size_t>(32766 / columns, 1, kBatchRows);
    std::string row = "(";
    for (std::size_t i = 0; i < columns; ++i) {
        row += i == 0 ? "?" : ",?";
    }
    row += ")";
    std::string insert = "INSERT INTO " + QuotedName(table.Name()) + " VALUES" + row;
    // Prepared once the table exists, since SQLite looks its name up here, and before insert grows
    // into the batch's text.
    Statement single(m_db, insert);
    for (std::size_t i = 1; i < batchRows; ++i) {
        insert += "," + row;
    }
    Statement batch(m_db, insert);
    if (!single.statement || !batch.statement) {
        return Failed();
    }
    const auto bindRow = [&](sqlite3_stmt* statement, int first, const ChunkValues& made,
                             std::size_t index) {
        const MadeCell* cell = made.cells.data() + index * fields;
        for (std::size_t i = 0; i < fields; ++i, ++cell) {
            const int place = first + int(i);
            const char* bytes = made.bytes.data() + cell->offset;
            switch (cell->type) {
                case SqlReady::Type::Null:
                    sqlite3_bind_null(statement, place);
                    break;
                case SqlReady::Type::Integer:
                    sqlite3_bind_int64(statement, place, cell->integer);
                    break;
                case SqlReady::Type::Real:
                    sqlite3_bind_double(statement, place, cell->real);
                    break;
                case SqlReady::Type::Text:
                    // SQLITE_STATIC makes no copy, so made.bytes must stay unchanged until the
                    // statement has been stepped. An empty text still has a non-null pointer here
                    // and is stored as an empty text, not as NULL.
                    sqlite3_bind_text64(statement, place, bytes, cell->size, SQLITE_STATIC,
                                        SQLITE_UTF8);
                    break;
                case SqlReady::Type::Blob:
                    sqlite3_bind_blob64(statement, place, bytes, cell->size, SQLITE_STATIC);
                    break;
            }
        }
        sqlite3_bind_int64(statement, first + int(fields), made.recnos[index]);
        if (table.WithDeleted()) {
            sqlite3_bind_int(statement, first + int(fields) + 1, made.deleted[index]);
        }
    };
    const std::int64_t total = table.Source().WholeRecordCount();
    bool inserted = true;
    ParallelScan(table.Source(), ScanPlan::ForMakingRows())
        .RunKeeping<ChunkValues, Decoding>(
            [&](const RecordChunk& chunk, ChunkValues& made, Decoding& decoding) {
                MakeValues(table, chunk, made, decoding);
            },
            [&](const RecordChunk& chunk, ChunkValues& made) {
                const std::size_t rows = made.recnos.size();
                for (std::size_t at = 0; at < rows && inserted;) {
                    // With batchRows at 64, 150 rows go as two batches and then 22 single rows.
                    const bool whole = rows - at >= batchRows;
                    sqlite3_stmt* statement = whole ? batch.statement : single.statement;
                    const std::size_t taken = whole ? batchRows : 1;
                    for (std::size_t i = 0; i < taken; ++i) {
                        bindRow(statement, int(i * columns) + 1, made, at + i);
                    }
                    inserted = sqlite3_step(statement) == SQLITE_DONE;
                    // A statement must be reset before it can be bound again. Its old bindings
                    // survive that, but bindRow replaces every one of them before the next step.
                    sqlite3_reset(statement);
                    at += taken;
                }
                counts.records += std::int64_t(rows);
                counts.unreadable += made.unreadable;
                counts.nulsRemoved += made.nulsRemoved;
                m_stopped = progress && !progress(chunk.first + std::int64_t(chunk.count), total);
                return inserted && !m_stopped;
            });
    if (!inserted) {
        Failed();
    }
    if (m_stopped) {
        m_failure = "stopped";
    }
    // COMMIT is not reached after a failure or a stop, which leaves the transaction open until the
    // connection closes.
    return m_failure.empty() && Execute("COMMIT");
}

bool SqliteExport::Close() {
    const bool closed = sqlite3_close(m_db) == SQLITE_OK;
    // Null leaves the destructor's sqlite3_close nothing to do.
    m_db = nullptr;
    return closed && m_failure.empty();
}

SqliteFileOutcome ExportToSqliteFile(const std::vector<NamedTable>& tables,
                                     const std::string& path, const SqliteFileExport& how) {
    using End = SqliteFileOutcome::End;
    const auto failed = [&](const std::string& reason) {
        return SqliteFileOutcome{End::Failed, path, TableError::NotOpened, 0, reason};
    };
    for (const NamedTable& table : tables) {
        if (writers::NamesTableOrCompanion(table.path, path)) {
            return failed(writers::kOutputIsTableReason);
        }
    }
    writers::StagedFile staged(path);
    if (!staged.IsOpen()) {
        return failed("the file could not be created");
    }
    // Declared after staged, so that on an early return the connection closes before the staged
    // file's own destructor runs.
    SqliteExport database(staged.TemporaryPath());
    for (const NamedTable& named : tables) {
        // Cleared so that an open that fails without a system error does not report an errno left
        // from earlier.
        errno = 0;
        Result<Table> opened = Table::Open(named.path);
        if (!opened) {
            return {End::TableNotOpened, named.path, opened.Error(), errno, {}};
        }
        const CodePageInfo& codePage =
            how.codePageOf ? how.codePageOf(*opened) : *opened->DetectCodePage().info;
        const SqlTable table(named.name, std::move(*opened), how.withDeleted, codePage,
                             named.fieldNames);
        ExportCounts counts;
        if (!database.Write(table, how.progressOf ? how.progressOf(named) : Progress(), counts)) {
            if (database.Stopped()) {
                return {End::Stopped, path, TableError::NotOpened, 0, {}};
            }
            return failed(named.path + ": " + database.Failure());
        }
        // The rows can all have been inserted without an error and still not be the whole table,
        // so this is asked after Write.
        if (table.Source().CutShortWhileRead()) {
            return {End::TableNotOpened, named.path, TableError::CutShortWhileRead, 0, {}};
        }
        if (how.written) {
            how.written(SummaryLine(named.name, counts));
        }
    }
    // The database closes before Commit because closing can still fail, and the file should have
    // no connection open on it when it is put in place.
    if (!database.Close()) {
        return failed(database.Failure());
    }
    if (!staged.Commit()) {
        return failed("the file could not be written");
    }
    return {};
}

}  // namespace tabulon::sql
