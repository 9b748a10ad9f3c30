/*
 * Keeps the grid's columns, rows and texts, and tells one observer about changes. Insertions and
 * removals are framed by a Before and an After call, while a changed value is reported once, after
 * it is stored. Indexes out of range are ignored or read as empty, except that an insertion past
 * the end is moved to the end.
 */
#include "Grid.h"

namespace tabulon {

namespace {

// GetItemText returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoText;
GridObserver g_noObserver;

}  // namespace

GridObserver& Grid::Observer() const {
    return m_observer ? *m_observer : g_noObserver;
}

void Grid::DeleteAllItems() {
    GridObserver& observer = Observer();
    observer.BeforeAllRowsRemoved();
    m_rows.clear();
    observer.AfterAllRowsRemoved();
}

void Grid::InsertColumn(int position, const std::string& heading) {
    if (position < 0) {
        return;
    }
    if (position > ColumnCount()) {
        position = ColumnCount();
    }
    GridObserver& observer = Observer();
    observer.BeforeColumnInserted(position);
    m_columns.insert(m_columns.begin() + position, GridColumn{heading, -1});
    // A row holds at least one cell, even without columns. The first column therefore takes over
    // the existing cell (1 < 1 is false), and the second one adds a cell (1 < 2).
    for (Row& row : m_rows) {
        if (row.cells.size() < m_columns.size()) {
            row.cells.insert(row.cells.begin() + position, std::string());
        }
    }
    observer.AfterColumnInserted(position);
}

void Grid::DeleteColumn(int column) {
    if (column < 0 || column >= ColumnCount()) {
        return;
    }
    GridObserver& observer = Observer();
    observer.BeforeColumnRemoved(column);
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows) {
        // The last cell stays when the last column goes, so the row's text is kept for the next
        // first column.
        if (row.cells.size() > 1) {
            row.cells.erase(row.cells.begin() + column);
        }
    }
    observer.AfterColumnRemoved(column);
}

void Grid::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= ColumnCount()) {
        return;
    }
    m_columns[column].width = width;
    Observer().ColumnWidthChanged(column);
}

void Grid::InsertItem(int index, const std::string& text) {
    if (index < 0) {
        return;
    }
    if (index > RowCount()) {
        index = RowCount();
    }
    Row row;
    row.cells.resize(m_columns.empty() ? 1 : m_columns.size());
    row.cells[0] = text;
    GridObserver& observer = Observer();
    observer.BeforeRowInserted(index);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    observer.AfterRowInserted(index);
}

bool Grid::HasCell(int row, int column) const {
    // Measured against the row's own cells, so cell 0 can be used even when there are no columns.
    return row >= 0 && row < RowCount() && column >= 0 &&
           column < static_cast<int>(m_rows[row].cells.size());
}

void Grid::SetItemText(int row, int column, std::string text) {
    if (!HasCell(row, column)) {
        return;
    }
    // The text came by value, so passing a reference to another cell of this grid works.
    m_rows[row].cells[column] = std::move(text);
    Observer().CellChanged(row, column);
}

const std::string& Grid::GetItemText(int row, int column) const {
    return HasCell(row, column) ? m_rows[row].cells[column] : kNoText;
}

GridRowAttributes Grid::GetItemAttributes(int row) const {
    if (row < 0 || row >= RowCount()) {
        return {};
    }
    GridRowAttributes attributes = m_rows[row].attributes;
    attributes.state &= kRowStateMask;
    return attributes;
}

void Grid::SetItemAttributes(int row, const GridRowAttributes& attributes) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    GridRowAttributes& held = m_rows[row].attributes;
    held.image = attributes.image;
    held.value = attributes.value;
    // Only bits inside the mask are replaced; the others keep what the row held.
    held.state = (held.state & ~kRowStateMask) | (attributes.state & kRowStateMask);
    Observer().RowAttributesChanged(row);
}

void Grid::SetExtendedStyle(std::uint32_t style) {
    m_extendedStyle = style;
    Observer().StyleChanged();
}

void Grid::SetTextBackgroundColor(std::uint32_t color) {
    m_textBackgroundColor = color;
    Observer().StyleChanged();
}

void Grid::SetSource(GridSource source) {
    m_source = std::move(source);
    Observer().SourceChanged();
}

}  // namespace tabulon
