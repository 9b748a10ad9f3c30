/*
 * Builds the grid's listings from small steps that the commands share. LoadRecordListing reads the
 * table first and only then clears the grid and sets up style and columns, handing the table back
 * so that its caller can add records with InsertRecordRowAtTop. Rows go in at index 0, and
 * FinishGrid belongs after the last one.
 */
#include "GridOperations.h"

#include "table/LoadTableLayout.h"

namespace tabulon {

namespace {

constexpr int kRecNoWidth = 50;
constexpr int kPixelsPerFieldByte = 10;

}  // namespace

void ClearGrid(Grid& grid) {
    grid.DeleteAllItems();
    // Counting down keeps the indexes still to be visited valid, as removing the last column
    // shifts no other.
    for (int column = grid.ColumnCount() - 1; column >= 0; --column) {
        grid.DeleteColumn(column);
    }
}

void PrepareGrid(Grid& grid) {
    grid.SetExtendedStyle(kFullRowSelect | kGridLines);
    grid.SetTextBackgroundColor(kPaleYellow);
}

void SetupRecordColumns(Grid& grid, const std::vector<DbfFieldDescriptor>& fields) {
    grid.InsertColumn(0, "RecNo");
    grid.SetColumnWidth(0, kRecNoWidth);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Column 0 holds the record number, so field i goes to column i + 1; a field 8 bytes long
        // gets 80 pixels.
        const int column = static_cast<int>(i) + 1;
        grid.InsertColumn(column, std::string(fields[i].Name()));
        grid.SetColumnWidth(column, fields[i].length * kPixelsPerFieldByte);
    }
}

void InsertRowAtTop(Grid& grid, const std::string& text) {
    grid.InsertItem(0, text);
}

void FinishGrid(Grid& grid) {
    grid.SetExtendedStyle(grid.ExtendedStyle() | kGridLines | kHeaderDragDrop | kFullRowSelect);
}

void ShowSortHint(Reporter& reporter) {
    reporter.ShowMessage(std::string("INFO: Click on any column header to sort accending\n") +
                         "or desending. Please try drag and drop feature:Drag\n" +
                         "one column header, and drop it on other column header.");
}

void RecordGridSource(Grid& grid, const ClassicTable& table) {
    grid.SetSource({table.Path(), table.DetectCodePage()});
}

std::optional<ClassicTable> LoadRecordListing(Grid& grid, TableSource source, Reporter& reporter) {
    // Copied before source is moved from, since an error report still needs the path.
    const std::string path = source.Path();
    std::optional<ClassicTable> table =
        Reported(ReadTableLayout(std::move(source).Open()), path, reporter);
    if (!table) {
        return std::nullopt;
    }
    ClearGrid(grid);
    RecordGridSource(grid, *table);
    PrepareGrid(grid);
    SetupRecordColumns(grid, table->Fields());
    return table;
}

void InsertRecordRowAtTop(Grid& grid, const std::string& label, std::string_view record,
                          const ClassicTable& table, CellSlots& cells) {
    InsertRowAtTop(grid, label);
    SplitRecordCells(record, table.FieldSpans(), cells);
    for (std::size_t j = 0; j < cells.size(); ++j) {
        // The new row stays row 0 until the next insertion, and cell j belongs in column j + 1,
        // after the label.
        grid.SetItemText(0, static_cast<int>(j) + 1, std::string(cells[j]));
    }
}

}  // namespace tabulon
