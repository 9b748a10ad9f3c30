#pragma once

#include <QTableView>
#include <cstdint>
#include <vector>

#include "records/DisplayCell.h"

class QScrollBar;

namespace tabulon::browse {

class WindowedRows;

// The order of the rows a heading's menu asks for.
enum class RowOrder { Ascending, Descending, FileOrder };

// What else a heading's menu asks of its column.
enum class ColumnChoice { FilterToValues, Hide, ShowAll, Profile };

// What a cell's menu asks of its value.
enum class CellChoice { FilterToValue, ExcludeValue, Copy };

// A cell among all the rows shown: a position in their order and a column.
struct TableCell {
    std::int64_t position = 0;
    int column = 0;
};

// The browse window's table. The model holds only the rows on screen, so this
// view scrolls the window of rows with a scroll bar of its own that spans
// them all, and keeps the current cell and the selection (a block of cells
// between an anchor and the current cell) as positions among all the rows,
// which survive every scroll. Arrows, Page Up/Down, Home/End and Ctrl+Home/End move
// in the whole table, Shift extends the selection, the mouse selects as in
// any table. The menu key, Shift+F10 and a right-click on a heading offer
// that column's orders and choices; a right-click on a cell, its value's.
class BrowseView : public QTableView {
    Q_OBJECT

public:
    explicit BrowseView(WindowedRows& model, QWidget* parent = nullptr);

    // The scroll bar over every record, to be placed beside the view.
    QScrollBar* RecordScrollBar() const { return m_scrollBar; }

    TableCell Current() const { return m_current; }
    // The record of the current row, -1 when no row is shown.
    std::int64_t CurrentRecord() const;
    // The selected block, first record and column to last, inclusive.
    TableCell SelectionStart() const;
    TableCell SelectionEnd() const;

    // Makes a record current (in the current column), alone selected, and in
    // view; false when it is not among the rows shown.
    bool GoToRecord(std::int64_t record);
    // The rows shown are others: the first becomes current.
    void RestartRows();
    void SelectAllRecords();
    // Makes a column current, in the current row.
    void GoToColumn(int column);
    // Rows in an order of their own (a query's) offer no orders of a
    // column, nor its choices or its values'.
    void OfferNoOrders() { m_ordersOffered = false; }
    // Widths from the headings and the cells of a sample of rows, capped.
    void FitColumns(const std::vector<std::vector<records::DisplayCell>>& sample);
    // Qt's type-ahead search would move a current cell of its own among the
    // screenful of rows the model holds, behind the view's back: the filter
    // bar is the search over the whole table.
    void keyboardSearch(const QString& search) override;

signals:
    void currentRecordChanged(std::int64_t record);
    void currentColumnChanged(int column);
    void orderRequested(int column, RowOrder order);
    void columnChosen(int column, ColumnChoice choice);
    // A cell's menu, the cell current and in the selection.
    void cellChosen(TableCell cell, CellChoice choice);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int RowsOnScreen() const;
    std::int64_t LastTop() const;
    int ScrollValueOf(std::int64_t top) const;
    std::int64_t TopOfScrollValue(int value) const;
    void UpdateWindow();
    void KeepRecordsAfterReset();
    // Tells of the current record when it is another than last told.
    void AnnounceCurrentRecord();
    void ScrollTo(std::int64_t top);
    void MoveTo(TableCell cell, bool extend);
    void ShowSelection();
    std::int64_t LastPosition() const;
    // Sort Ascending, Sort Descending and File Order for a column, then its
    // choices, at a point of the screen.
    void ShowHeadingMenu(int column, const QPoint& at);

    WindowedRows& m_model;
    QScrollBar* m_scrollBar;
    TableCell m_anchor;
    TableCell m_current;
    bool m_showing = false;
    std::int64_t m_announcedRecord = -1;
    // The records of the current cell and the anchor while the model resets.
    std::int64_t m_keptCurrent = -1;
    std::int64_t m_keptAnchor = -1;
    bool m_reset = false;
    bool m_resetting = false;
    bool m_ordersOffered = true;
};

}  // namespace tabulon::browse
