#pragma once

#include <QTableView>
#include <cstdint>

class QScrollBar;

namespace tabulon::browse {

class BrowseModel;

// A cell of the whole table: a record and a column.
struct RecordCell {
    std::int64_t record = 0;
    int column = 0;
};

// The browse window's table. The model holds only the rows on screen, so this
// view scrolls the window of records with a scroll bar of its own that spans
// the whole table, and keeps the current cell and the selection (a block of
// cells between an anchor and the current cell) as record numbers, which
// survive every scroll. Arrows, Page Up/Down, Home/End and Ctrl+Home/End move
// in the whole table, Shift extends the selection, the mouse selects as in
// any table.
class BrowseView : public QTableView {
    Q_OBJECT

public:
    explicit BrowseView(BrowseModel& model, QWidget* parent = nullptr);

    // The scroll bar over every record, to be placed beside the view.
    QScrollBar* RecordScrollBar() const { return m_scrollBar; }

    RecordCell Current() const { return m_current; }
    // The selected block, first record and column to last, inclusive.
    RecordCell SelectionStart() const;
    RecordCell SelectionEnd() const;

    // Makes a record current (in the current column), alone selected, and in view.
    void GoToRecord(std::int64_t record);
    void SelectAllRecords();
    // Widths from the headings and the rows on screen, capped.
    void FitColumns();

signals:
    void currentRecordChanged(std::int64_t record);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int RowsOnScreen() const;
    void UpdateWindow();
    void ScrollTo(std::int64_t top);
    void MoveTo(RecordCell cell, bool extend);
    void ShowSelection();
    std::int64_t LastRecord() const;

    BrowseModel& m_model;
    QScrollBar* m_scrollBar;
    RecordCell m_anchor;
    RecordCell m_current;
    bool m_showing = false;
};

}  // namespace tabulon::browse
