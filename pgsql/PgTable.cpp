/*
 * Builds the SQL that makes a table in PostgreSQL and the COPY rows that fill it. StatementsOf
 * fixes the column order: the fields, the record number, then the deleted flag where deleted
 * records are kept. MakeRows writes its values in that same order, so the two must change
 * together. CopyRows runs MakeRows for each chunk of a parallel scan and hands the finished text
 * to its caller.
 */
#include "PgTable.h"

#include <vector>

#include "PgNames.h"
#include "PgTypes.h"
#include "table/ParallelScan.h"

namespace tabulon::pgsql {

namespace {

// One chunk's rows in COPY's text format.
struct ChunkRows {
    std::string rows;
    std::int64_t records = 0;
    std::int64_t unreadable = 0;
    std::int64_t nulsRemoved = 0;
};

// What a scan thread keeps from chunk to chunk to decode with.
struct Decoding {
    CellValue value;
    std::string scratch;
};

void MakeRows(const sql::SqlTable& table, const RecordChunk& chunk, ChunkRows& made,
              Decoding& decoding) {
    // made and decoding are passed in again for later chunks, so the rows and counts of an earlier
    // one have to go first; the string can keep its storage.
    made.rows.clear();
    made.records = made.unreadable = made.nulsRemoved = 0;
    const TableFormat format = table.Source().Format();
    for (std::size_t i = 0; i < chunk.count; ++i) {
        const std::string_view record = chunk.Record(i);
        // The first byte of a record is its deletion mark, '*' for a deleted one, so a record must
        // not be empty.
        const bool deleted = record[0] == '*';
        if (deleted && !table.WithDeleted()) {
            continue;
        }
        ++made.records;
        for (const Column* field : table.Fields()) {
            DecodeField(*field, record, table.Decoding(), decoding.value);
            // A value that fails still leaves \N in the row, so the columns after it stay in place
            // and the record is kept.
            if (!AppendCopyValue(made.rows, decoding.value, *field, format, table.Decoder(),
                                 decoding.scratch, made.nulsRemoved)) {
                ++made.unreadable;
            }
            // A tab can follow every field, the last too, because the record number comes next.
            made.rows += '\t';
        }
        // Skipped deleted records still use up their numbers: with chunk.first 1000, the record at
        // i = 2 gets 1002 even if the two before it were left out.
        made.rows += std::to_string(chunk.first + std::int64_t(i));
        if (table.WithDeleted()) {
            made.rows += deleted ? "\tt" : "\tf";
        }
        made.rows += '\n';
    }
}

}  // namespace

TableStatements StatementsOf(const sql::SqlTable& table, const std::optional<std::string>& schema,
                             bool replace) {
    TableStatements statements;
    statements.qualifiedName = (schema ? PgName(*schema) + "." : "") + PgName(table.Name());
    if (replace) {
        statements.drop = "DROP TABLE IF EXISTS " + statements.qualifiedName;
    }
    // Gathers the names for COPY's column list in step with the CREATE TABLE text, so that both
    // have the same order.
    std::string columns;
    statements.create = "CREATE TABLE " + statements.qualifiedName + " (";
    for (std::size_t i = 0; i < table.Fields().size(); ++i) {
        const std::string name = PgName(table.ColumnNames()[i]);
        statements.create +=
            name + " " + PgType(*table.Fields()[i], table.Source().Format()) + ", ";
        columns += name + ", ";
    }
    columns += PgName(table.RecnoName());
    // No key: its index would take as long to build as the rows to load,
    // and one ALTER TABLE adds it where it is wanted.
    statements.create += PgName(table.RecnoName()) + " bigint NOT NULL";
    if (table.WithDeleted()) {
        statements.create += ", " + PgName(table.DeletedName()) + " boolean NOT NULL";
        columns += ", " + PgName(table.DeletedName());
    }
    statements.create += ")";
    statements.copy = "COPY " + statements.qualifiedName + " (" + columns + ") FROM STDIN";
    return statements;
}

bool CopyRows(const sql::SqlTable& table, const Progress& progress, sql::ExportCounts& counts,
              const std::function<bool(const std::string& rows)>& write) {
    const std::int64_t total = table.Source().WholeRecordCount();
    bool ended = false;
    ParallelScan(table.Source(), ScanPlan::ForMakingRows())
        .RunKeeping<ChunkRows, Decoding>(
            [&](const RecordChunk& chunk, ChunkRows& made, Decoding& decoding) {
                MakeRows(table, chunk, made, decoding);
            },
            [&](const RecordChunk& chunk, ChunkRows& made) {
                // The counts are added up here and not where rows are made, and before the write,
                // so they include a chunk whose write fails.
                counts.records += made.records;
                counts.unreadable += made.unreadable;
                counts.nulsRemoved += made.nulsRemoved;
                // Progress is told only after a successful write. Returning false ends the scan,
                // and ended remembers that for the result.
                ended = !write(made.rows) ||
                        (progress && !progress(chunk.first + std::int64_t(chunk.count), total));
                return !ended;
            });
    return !ended;
}

}  // namespace tabulon::pgsql
