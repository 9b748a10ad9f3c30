// The load sequence, every display command, and a scan of every record with
// its cells cut and read again by its number, on any bytes as a table file.

#include "DisplayCommands.h"
#include "FuzzInput.h"
#include "LoadTableLayout.h"
#include "RecordScan.h"

using namespace tabulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzFile file(data, size);
    fuzz::SilentReporter reporter;
    Grid grid;
    ListTableInformation(grid, file.path(), reporter);
    ListColumnDefinitions(grid, file.path(), reporter);
    ListTableData(grid, file.path(), reporter);

    std::optional<Table> table = LoadTableLayout(file.path(), reporter);
    if (!table) {
        return 0;
    }
    CellSlots cells;
    std::vector<char> buffer;
    std::size_t bytes = 0;
    RecordScanner scan(*table);
    while (const std::optional<Record> record = scan.Next()) {
        bytes += record->Text().size();
        SplitRecordCells(record->bytes, table->FieldSpans(), cells);
        for (std::string_view cell : cells) {
            bytes += cell.size();
        }
        // Reading the same record by its number gives the same bytes.
        const std::optional<std::string_view> again = table->RecordAt(record->index, buffer);
        if (!again || *again != record->bytes) {
            __builtin_trap();
        }
    }
    return bytes == static_cast<std::size_t>(-1);
}
