/*
 * Serves tables to SQLite as read-only virtual tables. BestIndex turns conditions on the record
 * number into bits and an argument order, and Filter reads them back in that same order as a
 * half-open range of records. Filter then starts either a ReadAhead or a RecordScanner, and Next,
 * Eof, ColumnValue and RowId work on whichever is set. The tables and the two counters belong to
 * ModuleTables and are reached through pointers, so they must outlive what is connected here.
 */
#include "TableModule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <sqlite3.h>

#include "ReadAhead.h"
#include "SqlValue.h"
#include "table/RecordScan.h"
#include "table/ScanPlan.h"

namespace tabulon::sql {

namespace {

// What xBestIndex found among the conditions on the record number, passed to
// xFilter as idxNum; its values follow in this order. A strict bound's bit is
// twice its bound's.
enum Bounds : int {
    // Has no strict form: twice this bit is kLower, so take must be given strict as false for it.
    kEqual = 1,
    kLower = 2,
    kLowerStrict = 4,
    kUpper = 8,
    kUpperStrict = 16,
};

// A scan of fewer chunks than this reads its records itself: starting the
// threads would cost more than they could save it, as in a join that scans
// a small table once for each row of another.
constexpr std::int64_t kLeastChunksReadAhead = 4;

struct VirtualTable : sqlite3_vtab {
    const SqlTable* table;
    std::int64_t* unreadable;
    std::int64_t* scanned;
    // The scans that read ahead: at least this many records, on more than
    // one processor.
    std::int64_t leastRecordsReadAhead;
};

// Reads a scan's records either ahead, on other cores, or itself, record by
// record, decoding a value when SQLite asks for it.
struct Cursor : sqlite3_vtab_cursor {
    // After Filter either ahead or scanner is set, not both. aheadEnded goes with the first;
    // record goes with the second and is empty at the end of the scan.
    std::unique_ptr<ReadAhead> ahead;
    bool aheadEnded = false;
    std::optional<RecordScanner> scanner;
    std::optional<Record> record;
    CellValue value;
    std::string scratch;
};

const SqlTable& TableOf(sqlite3_vtab* vtab) {
    return *static_cast<VirtualTable*>(vtab)->table;
}

int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** made,
            char** error) {
    ModuleTables& tables = *static_cast<ModuleTables*>(aux);
    char* end = nullptr;
    const unsigned long number = argc == 4 ? std::strtoul(argv[3], &end, 10) : 0;
    // SQLite passes the module, database and table names first, so argv[3] is the number in the
    // parentheses. Text after the digits, as in 7x, is refused, and end is read only when argc is
    // 4 and strtoul has set it. The message is made with sqlite3_mprintf because SQLite frees it.
    if (argc != 4 || *end != '\0' || number >= tables.tables.size()) {
        *error = sqlite3_mprintf("no such table of the program");
        return SQLITE_ERROR;
    }
    const SqlTable& table = *tables.tables[number];
    const int declared = sqlite3_declare_vtab(db, table.Schema("x").c_str());
    if (declared != SQLITE_OK) {
        return declared;
    }
    // Keeps the table from being used inside views and triggers; SQLite accepts this call only
    // while the table is being connected.
    sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
    auto* vtab = new VirtualTable{};
    vtab->table = &table;
    vtab->unreadable = &tables.unreadable;
    vtab->scanned = &tables.scanned;
    const ScanPlan plan = ScanPlan::ForThisMachine();
    // With 1000 records to a chunk, scans of 4000 records or more read ahead. On one thread the
    // limit is one no table reaches.
    vtab->leastRecordsReadAhead =
        plan.threads > 1
            ? kLeastChunksReadAhead * plan.RecordsPerChunk(table.Source().RecordLength())
            : std::numeric_limits<std::int64_t>::max();
    *made = vtab;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab) {
    // Frees the connection's object alone; the SqlTable stays with ModuleTables.
    delete static_cast<VirtualTable*>(vtab);
    return SQLITE_OK;
}

bool IsRecordNumber(int column, const SqlTable& table) {
    return column == -1 || column == table.RecnoColumn();
}

int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const SqlTable& table = TableOf(vtab);
    // SQLite checks every condition again (omit stays 0): the bounds need
    // only hold every record that meets them.
    int found = 0;
    int usedBy[3] = {-1, -1, -1};  // equal, lower, upper
    // The first condition of each kind is used and later ones are left to SQLite's own check: for
    // recno > 5 AND recno > 9 the scan starts at 6, and SQLite drops the records up to 9.
    auto take = [&](int i, int bound, int slot, bool strict) {
        if (!(found & bound)) {
            found |= bound | (strict ? bound * 2 : 0);
            usedBy[slot] = i;
        }
    };
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (!constraint.usable || !IsRecordNumber(constraint.iColumn, table)) {
            continue;
        }
        const unsigned char op = constraint.op;
        if (op == SQLITE_INDEX_CONSTRAINT_EQ) {
            take(i, kEqual, 0, false);
        } else if (op == SQLITE_INDEX_CONSTRAINT_GT || op == SQLITE_INDEX_CONSTRAINT_GE) {
            take(i, kLower, 1, op == SQLITE_INDEX_CONSTRAINT_GT);
        } else if (op == SQLITE_INDEX_CONSTRAINT_LT || op == SQLITE_INDEX_CONSTRAINT_LE) {
            take(i, kUpper, 2, op == SQLITE_INDEX_CONSTRAINT_LT);
        }
    }
    int argument = 0;
    // Arguments are numbered from 1 as equal, lower, upper, whatever their order in the statement,
    // because Filter takes them that way. For recno < 9 AND recno >= 5, found is 2 + 8 + 16 = 26,
    // and Filter gets 5 and then 9.
    for (int used : usedBy) {
        if (used >= 0) {
            info->aConstraintUsage[used].argvIndex = ++argument;
        }
    }
    info->idxNum = found;
    // The mask of columns the statement reads travels to Filter as hexadecimal text. Its bit 63
    // stands for every column from the 64th on.
    info->idxStr = sqlite3_mprintf("%llx", static_cast<unsigned long long>(info->colUsed));
    if (!info->idxStr) {
        return SQLITE_NOMEM;
    }
    info->needToFreeIdxStr = 1;
    const double records = double(std::max<std::int64_t>(table.Source().WholeRecordCount(), 1));
    if (found & kEqual) {
        info->estimatedCost = 1;
        info->estimatedRows = 1;
        info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    } else if (found & (kLower | kUpper)) {
        // Guesses that rank the plans: of 1000 records, a bound on one side is put at 251 rows,
        // bounds on both sides at 63, and no bound at 1000.
        const double part = (found & kLower) && (found & kUpper) ? 0.0625 : 0.25;
        info->estimatedCost = 1 + records * part;
        info->estimatedRows = std::int64_t(1 + records * part);
    } else {
        info->estimatedCost = records;
        info->estimatedRows = std::int64_t(records);
    }
    // Records come in file order, which is the record number's.
    if (info->nOrderBy == 1 && IsRecordNumber(info->aOrderBy[0].iColumn, table) &&
        !info->aOrderBy[0].desc) {
        info->orderByConsumed = 1;
    }
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** made) {
    *made = new Cursor{};
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

// The record number a value bounds, rounded so that no record meeting the
// condition is left out; none where the value is no number, which bounds
// nothing.
std::optional<double> NumberOf(sqlite3_value* value) {
    // Text that looks like a number, such as '12', counts as one here.
    switch (sqlite3_value_numeric_type(value)) {
        case SQLITE_INTEGER:
            return double(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return sqlite3_value_double(value);
        default:
            return std::nullopt;
    }
}

// Casting a double that does not fit 64 bits is undefined, so large values stop at the type's
// maximum; negative ones become 0, the lowest start of a scan.
std::int64_t Clamped(double number) {
    if (number <= 0) {
        return 0;
    }
    if (number >= 9.0e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return std::int64_t(number);
}

// Moves to the next record SQL should see. Deleted records passed over are counted as scanned too,
// and the end of the scan adds nothing. Filter must have set scanner first.
void Step(Cursor& cursor, const VirtualTable& vtab) {
    do {
        cursor.record = cursor.scanner->Next();
        *vtab.scanned += cursor.record.has_value();
    } while (cursor.record && !vtab.table->WithDeleted() && cursor.record->bytes[0] == '*');
}

int Filter(sqlite3_vtab_cursor* base, int found, const char* used, int argc,
           sqlite3_value** argv) {
    Cursor& cursor = *static_cast<Cursor*>(base);
    const auto& vtab = *static_cast<VirtualTable*>(base->pVtab);
    const SqlTable& table = *vtab.table;
    // A scan that reads ahead stops before the next one starts.
    cursor.ahead.reset();
    // SQLite may call Filter many times on one cursor, as for the inner table of a join, so all
    // that the last scan left is dropped first.
    cursor.scanner.reset();
    cursor.record.reset();
    std::int64_t first = 0;
    std::int64_t end = std::numeric_limits<std::int64_t>::max();
    bool none = false;
    int argument = 0;
    // Takes the next argument, so it must run once for each kind of bound in found, in BestIndex's
    // order, even when none is already true. A value that is not a number sets no bound, and
    // SQLite's own check decides on the records.
    auto next = [&]() -> std::optional<double> {
        sqlite3_value* value = argument < argc ? argv[argument++] : nullptr;
        if (value && sqlite3_value_type(value) == SQLITE_NULL) {
            none = true;  // no comparison with NULL holds
        }
        return value ? NumberOf(value) : std::nullopt;
    };
    if (found & kEqual) {
        if (const auto number = next()) {
            // No record number equals 2.5 or -1.
            if (*number != std::floor(*number) || *number < 0) {
                none = true;
            } else {
                first = Clamped(*number);
                end = first + 1;
            }
        }
    }
    if (found & kLower) {
        if (const auto number = next()) {
            // The first whole number that can match: > 5 gives 6, >= 5 gives 5, and > 5.5 gives 6
            // through ceil alone.
            const double from = std::ceil(*number);
            first = std::max(first, Clamped((found & kLowerStrict) && from == *number ? from + 1 : from));
        }
    }
    if (found & kUpper) {
        if (const auto number = next()) {
            // end is one past the last number that can match: < 9 gives 9, <= 9 gives 10, and <
            // 9.5 gives 10, as 9 still matches.
            const double to = std::floor(*number);
            if (to < 0) {
                none = true;
            } else {
                end = std::min(end, Clamped((found & kUpperStrict) && to == *number ? to : to + 1));
            }
        }
    }
    if (none || first >= end) {
        first = end = 0;
    }
    // end may lie far past the table, so the records that exist are what is compared. A first past
    // the last record gives a negative count, and the scanner path then finds nothing.
    if (std::min(end, table.Source().WholeRecordCount()) - first >= vtab.leastRecordsReadAhead) {
        cursor.ahead = std::make_unique<ReadAhead>(table, std::strtoull(used, nullptr, 16), first,
                                                   end, *vtab.scanned);
        // SQLite expects Filter to leave the cursor on the first row, so both paths step once
        // here.
        cursor.aheadEnded = !cursor.ahead->Next();
        return SQLITE_OK;
    }
    cursor.scanner.emplace(table.Source(), first, end);
    Step(cursor, vtab);
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* base) {
    Cursor& cursor = *static_cast<Cursor*>(base);
    if (cursor.ahead) {
        cursor.aheadEnded = !cursor.ahead->Next();
    } else {
        Step(cursor, *static_cast<VirtualTable*>(base->pVtab));
    }
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* base) {
    const Cursor& cursor = *static_cast<Cursor*>(base);
    return cursor.ahead ? cursor.aheadEnded : !cursor.record;
}

int ColumnValue(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
    Cursor& cursor = *static_cast<Cursor*>(base);
    const auto& vtab = *static_cast<VirtualTable*>(base->pVtab);
    const SqlTable& table = *vtab.table;
    const ReadAhead* ahead = cursor.ahead.get();
    if (column == table.RecnoColumn()) {
        sqlite3_result_int64(context, ahead ? ahead->RecordNumber() : cursor.record->index);
    } else if (column == table.DeletedColumn()) {
        const bool deleted = ahead ? ahead->Deleted() : cursor.record->bytes[0] == '*';
        sqlite3_result_int(context, deleted ? 1 : 0);
    } else if (ahead && !ahead->LeftToReader(column)) {
        // Unreadable values are counted when SQLite asks for them, not when they are decoded
        // ahead, so one that is never asked for does not count.
        const SqlReady& ready = ahead->Value(column);
        *vtab.unreadable += ready.unreadable;
        GiveResult(context, ready, ahead->Storage());
    } else {
        // The record number and deleted columns were handled above because they have no entry in
        // Fields(). What is left is decoded here from the current record, whichever way it was
        // read.
        const Column& field = *table.Fields()[column];
        DecodeField(field, ahead ? ahead->Record() : cursor.record->bytes, table.Decoding(),
                    cursor.value);
        if (!ResultValue(context, cursor.value, field, table.Decoder(), cursor.scratch)) {
            ++*vtab.unreadable;
        }
    }
    return SQLITE_OK;
}

int RowId(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    const Cursor& cursor = *static_cast<Cursor*>(base);
    *rowid = cursor.ahead ? cursor.ahead->RecordNumber() : cursor.record->index;
    return SQLITE_OK;
}

// Members not set stay null; without xUpdate, SQLite refuses to write to these tables. As xCreate
// and xConnect are the same function, SQLite also lets a statement name tabulon itself as a table,
// which Connect refuses for want of a number.
sqlite3_module MakeModule() {
    sqlite3_module module{};
    module.iVersion = 0;
    module.xCreate = Connect;
    module.xConnect = Connect;
    module.xBestIndex = BestIndex;
    module.xDisconnect = Disconnect;
    module.xDestroy = Disconnect;
    module.xOpen = Open;
    module.xClose = Close;
    module.xFilter = Filter;
    module.xNext = Next;
    module.xEof = Eof;
    module.xColumn = ColumnValue;
    module.xRowid = RowId;
    return module;
}

// SQLite keeps the pointer it is given, so the module must last as long as any connection that
// uses it.
const sqlite3_module kModule = MakeModule();

}  // namespace

// The address of tables comes back to Connect as aux, so the object must not move while the module
// is registered.
int RegisterTableModule(sqlite3* db, ModuleTables& tables) {
    return sqlite3_create_module(db, "tabulon", &kModule, &tables);
}

}  // namespace tabulon::sql
