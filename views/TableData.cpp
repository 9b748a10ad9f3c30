/*
 * Lists a table's records from the start up to a fixed limit, the last one read on top.
 */
#include "CellFormat.h"
#include "DisplayCommands.h"
#include "GridOperations.h"
#include "table/LoadTableLayout.h"
#include "table/RecordScan.h"

namespace tabulon {

namespace {

constexpr std::int32_t kListingLimit = 1000;

}  // namespace

bool ListTableData(Grid& grid, const std::string& path, Reporter& reporter) {
    WaitCursor waitCursor(reporter);
    std::optional<ClassicTable> table = LoadTableLayout(path, reporter);
    if (!table) {
        return false;
    }
    // Reached only after a successful load, so a failed one leaves the previous listing in place.
    ClearGrid(grid);
    RecordGridSource(grid, *table);
    SetupRecordColumns(grid, table->Fields());
    PrepareGrid(grid);

    CellSlots cells;
    RecordScanner scan(*table, 0, kListingLimit);
    while (const std::optional<Record> record = scan.Next()) {
        InsertRecordRowAtTop(grid, FormatCell("%5ld", static_cast<long>(record->index)),
                             record->bytes, *table, cells);
    }
    FinishGrid(grid);
    // Gives up the table before the hint, so it is not held while the message shows.
    table.reset();
    ShowSortHint(reporter);
    return true;
}

}  // namespace tabulon
