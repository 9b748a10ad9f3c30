// The load sequence, every display command, and a scan of every record with
// its cells cut, read again by its number and searched for a text, on any
// bytes as a table file; the Query over it in small chunks on three threads.

#include <algorithm>

#include "FuzzInput.h"
#include "table/LoadTableLayout.h"
#include "table/RecordScan.h"
#include "table/TextSearch.h"
#include "views/DisplayCommands.h"
#include "views/Query.h"

using namespace tabulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzFile file(data, size);
    fuzz::SilentReporter reporter;
    Grid grid;
    ListTableInformation(grid, file.path(), reporter);
    ListColumnDefinitions(grid, file.path(), reporter);
    ListTableData(grid, file.path(), reporter);

    // The input's last bytes as the text, so that it is sometimes there.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view text = input.substr(size - std::min<std::size_t>(size, 2));
    ListMatchingRecords(grid, file.path(), text, reporter, {64, 3});

    std::optional<ClassicTable> table = LoadTableLayout(file.path(), reporter);
    if (!table) {
        return 0;
    }
    const TextSearch search(text);
    const auto upper = [](std::string_view bytes) {
        std::string upperCased(bytes);
        for (char& c : upperCased) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return upperCased;
    };
    CellSlots cells;
    std::vector<char> buffer;
    std::size_t bytes = 0;
    RecordScanner scan(*table);
    while (const std::optional<Record> record = scan.Next()) {
        bytes += record->Text().size();
        // The search agrees with a plain search of the record's text.
        if (search.IsIn(record->Text()) !=
            (upper(record->Text()).find(upper(text)) != std::string::npos)) {
            __builtin_trap();
        }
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
