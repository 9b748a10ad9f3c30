/*
 * Shows a table's header as five columns and a single row. A path that fails its check, a file
 * that does not open or a header that cannot be read ends the command with false, while a refused
 * version is reported and the row still shown.
 */
#include "CellFormat.h"
#include "DisplayCommands.h"
#include "GridOperations.h"
#include "table/LoadTableLayout.h"

namespace tabulon {

namespace {

constexpr int kColumnWidth = 120;

}  // namespace

bool ListTableInformation(Grid& grid, const std::string& path, Reporter& reporter) {
    WaitCursor waitCursor(reporter);
    if (!CheckTablePath(path, reporter)) {
        return false;
    }
    // Cleared before the file is opened, so a failed open or header read leaves an empty grid; a
    // path refused above leaves the old listing.
    ClearGrid(grid);
    std::optional<ClassicTable> table = Reported(ClassicTable::OpenFile(path), path, reporter);
    if (!table) {
        return false;
    }
    if (const std::optional<TableError> error = table->ReadHeader()) {
        ReportTableError(reporter, *error, path);
        return false;
    }
    // Shown also when the version is one the other commands refuse.
    if (const std::optional<TableError> error = table->CheckVersion()) {
        ReportTableError(reporter, *error, path);
    }
    const DbfHeader& header = table->Header();

    RecordGridSource(grid, *table);
    PrepareGrid(grid);
    const char* headings[] = {"dBase Version", "Date Created", "Total Records", "Total Columns",
                              "Record Length"};
    for (int column = 0; column < 5; ++column) {
        grid.InsertColumn(column, headings[column]);
        grid.SetColumnWidth(column, kColumnWidth);
    }

    const std::string version = FormatCell("%d", header.VersionNumber());
    // The year byte counts from 1900, so tables written since 2000 hold 100 and more.
    const std::string date = FormatCell("%d/%d/%d", header.day, header.month, 1900 + header.year);
    const std::string records = FormatCell("%ld", static_cast<long>(header.recordCount));
    const std::string columns = FormatCell("%u", table->LocateFieldArea().fieldCount);
    const std::string recordLength = FormatCell("%d", header.recordLength);

    // The row has to exist before its other cells can be set; the version is its item text, column
    // 0.
    InsertRowAtTop(grid, version);
    // Day comes first: day 5, month 3 and year byte 124 show as 5/3/2024.
    grid.SetItemText(0, 1, date);
    grid.SetItemText(0, 2, records);
    grid.SetItemText(0, 3, columns);
    grid.SetItemText(0, 4, recordLength);
    FinishGrid(grid);
    return true;
}

}  // namespace tabulon
