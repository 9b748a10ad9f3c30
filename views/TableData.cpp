#include "CellFormat.h"
#include "DisplayCommands.h"
#include "GridOperations.h"
#include "RecordScan.h"
#include "TableLayout.h"

namespace tabulon {

namespace {

constexpr std::int32_t kListingLimit = 1000;

}  // namespace

bool ListTableData(Grid& grid, const std::string& path, Reporter& reporter) {
    WaitCursor waitCursor(reporter);
    std::optional<TableLayout> table = LoadTableLayout(path, reporter);
    if (!table) {
        return false;
    }
    ClearGrid(grid);
    RecordGridSource(grid, path, table->header);
    SetupRecordColumns(grid, table->fields);
    PrepareGrid(grid);

    RecordBuffer record(table->header, table->fields);
    CellSlots cells;
    std::FILE* file = table->file.get();
    if (PositionAtFirstRecord(file, table->header)) {
        for (std::int32_t i = 0; i < table->header.recordCount; ++i) {
            if (!ReadNextRecord(file, record)) {
                break;
            }
            InsertRecordRowAtTop(grid, FormatCell("%5ld", static_cast<long>(i)), record,
                                 table->fields, cells);
            if (i == kListingLimit - 1) {
                break;
            }
        }
    }
    FinishGrid(grid);
    table->file.reset();
    ShowSortHint(reporter);
    return true;
}

}  // namespace tabulon
