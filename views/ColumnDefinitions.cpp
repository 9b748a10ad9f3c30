/*
 * Fills the grid with one row per field of a table. The path is checked before the grid is
 * cleared, so a bad path keeps the earlier listing. The load comes after the clearing, so a failed
 * one leaves the grid empty.
 */
#include "CellFormat.h"
#include "DisplayCommands.h"
#include "GridOperations.h"
#include "table/LoadTableLayout.h"

namespace tabulon {

bool ListColumnDefinitions(Grid& grid, const std::string& path, Reporter& reporter) {
    WaitCursor waitCursor(reporter);
    if (!CheckTablePath(path, reporter)) {
        return false;
    }
    ClearGrid(grid);
    std::optional<ClassicTable> table = LoadTableLayout(path, reporter);
    if (!table) {
        return false;
    }

    RecordGridSource(grid, *table);
    PrepareGrid(grid);
    const char* headings[] = {"No", "Column Name", "Column Type", "Column Length", "Precision"};
    const int widths[] = {40, 120, 120, 120, 120};
    for (int column = 0; column < 5; ++column) {
        grid.InsertColumn(column, headings[column]);
        grid.SetColumnWidth(column, widths[column]);
    }

    // Walked backwards, since each row goes in at the top: field 1 ends on top.
    const std::vector<DbfFieldDescriptor>& fields = table->Fields();
    // Stopping at 1 keeps the unsigned counter from passing below zero, and a table without fields
    // gives no rows. Padded numbers also sort correctly as text.
    for (std::size_t n = fields.size(); n >= 1; --n) {
        const DbfFieldDescriptor& field = fields[n - 1];
        InsertRowAtTop(grid, FormatCell("%4d", static_cast<int>(n)));
        grid.SetItemText(0, 1, std::string(field.Name()));
        grid.SetItemText(0, 2, field.TypeName());
        grid.SetItemText(0, 3, FormatCell("%2d", field.length));
        grid.SetItemText(0, 4, FormatCell("%d", field.decimalCount));
    }
    FinishGrid(grid);
    table.reset();
    ShowSortHint(reporter);
    return true;
}

}  // namespace tabulon
