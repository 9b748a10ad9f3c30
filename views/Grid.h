#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "table/CodePage.h"

namespace tabulon {

// Extended style bits of the grid.
constexpr std::uint32_t kGridLines = 0x01;
constexpr std::uint32_t kHeaderDragDrop = 0x10;
constexpr std::uint32_t kFullRowSelect = 0x20;

// Row state bits, and the part of the state that moves with a row when rows
// are exchanged: focus, selection, cut, drop highlight, overlay and state image.
constexpr std::uint32_t kRowFocused = 0x0001;
constexpr std::uint32_t kRowSelected = 0x0002;
constexpr std::uint32_t kRowStateMask = 0xFF0F;

// Colours are 0x00BBGGRR.
constexpr std::uint32_t kPaleYellow = 0x00CCFFFF;

struct GridColumn {
    std::string heading;
    int width = -1;  // pixels; -1 until a width is set
};

struct GridRowAttributes {
    std::int32_t image = 0;
    std::uint32_t value = 0;
    std::uint32_t state = 0;

    bool operator==(const GridRowAttributes& other) const {
        return image == other.image && value == other.value && state == other.state;
    }
};

// The table a listing was read from and the code page of its texts, recorded
// when the listing is filled: a later Open changes the selected table, not this.
struct GridSource {
    std::string tablePath;
    CodePage codePage;
};

// Told of every change, before and after, so a widget model can follow the grid.
class GridObserver {
public:
    virtual ~GridObserver() = default;
    virtual void BeforeRowInserted(int /*row*/) {}
    virtual void AfterRowInserted(int /*row*/) {}
    virtual void BeforeAllRowsRemoved() {}
    virtual void AfterAllRowsRemoved() {}
    virtual void BeforeColumnInserted(int /*column*/) {}
    virtual void AfterColumnInserted(int /*column*/) {}
    virtual void BeforeColumnRemoved(int /*column*/) {}
    virtual void AfterColumnRemoved(int /*column*/) {}
    virtual void CellChanged(int /*row*/, int /*column*/) {}
    virtual void ColumnWidthChanged(int /*column*/) {}
    virtual void RowAttributesChanged(int /*row*/) {}
    virtual void StyleChanged() {}
    virtual void SourceChanged() {}
};

// The result grid as the commands see it: columns with heading and width, and
// rows of byte-string cells (column 0 is the row's item text). Calls the grid
// refuses, such as a column index that does not exist, change nothing.
class Grid {
public:
    void SetObserver(GridObserver* observer) { m_observer = observer; }

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const GridColumn& Column(int column) const { return m_columns[column]; }

    void DeleteAllItems();
    void InsertColumn(int position, const std::string& heading);
    void DeleteColumn(int column);
    void SetColumnWidth(int column, int width);

    // Inserts a row at index, shifting the rows from there down.
    void InsertItem(int index, const std::string& text);
    void SetItemText(int row, int column, std::string text);
    const std::string& GetItemText(int row, int column) const;
    GridRowAttributes GetItemAttributes(int row) const;
    void SetItemAttributes(int row, const GridRowAttributes& attributes);

    std::uint32_t ExtendedStyle() const { return m_extendedStyle; }
    void SetExtendedStyle(std::uint32_t style);
    std::uint32_t TextBackgroundColor() const { return m_textBackgroundColor; }
    void SetTextBackgroundColor(std::uint32_t color);

    const GridSource& Source() const { return m_source; }
    void SetSource(GridSource source);

private:
    struct Row {
        std::vector<std::string> cells;
        GridRowAttributes attributes;
    };

    bool HasCell(int row, int column) const;
    GridObserver& Observer() const;

    std::vector<GridColumn> m_columns;
    std::deque<Row> m_rows;  // rows go in at the top, one at a time
    std::uint32_t m_extendedStyle = 0;
    std::uint32_t m_textBackgroundColor = 0x00FFFFFF;
    GridSource m_source;
    GridObserver* m_observer = nullptr;
};

}  // namespace tabulon
