// The load sequence, every display command, and a scan of every record with
// its cells cut, on any bytes as a table file.

#include "DisplayCommands.h"
#include "FuzzInput.h"
#include "RecordScan.h"
#include "TableLayout.h"

using namespace tabulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzFile file(data, size);
    fuzz::SilentReporter reporter;
    Grid grid;
    ListTableInformation(grid, file.path(), reporter);
    ListColumnDefinitions(grid, file.path(), reporter);
    ListTableData(grid, file.path(), reporter);

    std::optional<TableLayout> table = LoadTableLayout(file.path(), reporter);
    if (!table || !PositionAtFirstRecord(table->file.get(), table->header)) {
        return 0;
    }
    RecordBuffer record(table->header, table->fields);
    CellSlots cells;
    std::size_t bytes = 0;
    for (std::int32_t i = 0; i < table->header.recordCount; ++i) {
        if (!ReadNextRecord(table->file.get(), record)) {
            break;
        }
        bytes += record.RecordText().size();
        SplitRecordCells(record, table->fields, cells);
        for (std::string_view cell : cells) {
            bytes += cell.size();
        }
    }
    return bytes == static_cast<std::size_t>(-1);
}
