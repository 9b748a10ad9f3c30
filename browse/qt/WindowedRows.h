#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>

namespace tabulon::browse {

// Rows of any number as Qt sees them: only the window of rows on screen,
// from a top row the view scrolls. A view over one row per record would keep
// data for every row of millions in its header; this keeps a screenful. A
// position counts the rows in their order; each shows a record, the number
// the view tells of it (a table's record number, a result's row).
class WindowedRows : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows shown, and the records there are.
    virtual std::int64_t PositionCount() const = 0;
    virtual std::int64_t RecordCount() const = 0;
    // The record at a position, -1 past the rows shown.
    virtual std::int64_t RecordOf(std::int64_t position) const = 0;
    // The position of a record among the rows shown; none when it is not one.
    virtual std::optional<std::int64_t> PositionOf(std::int64_t record) const = 0;

    std::int64_t Top() const { return m_top; }
    // The position shown in a row of the window, and the reverse (-1 when off it).
    std::int64_t PositionAt(int row) const { return m_top + row; }
    int RowOf(std::int64_t position) const;

    // Shows rows positions from top on (fewer at the end).
    void ShowWindow(std::int64_t top, int rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

signals:
    // The rows shown are others, or more, or show other texts: the view fits
    // its scroll to them. It follows every reset.
    void positionsChanged();

protected:
    // The rows from top on are those on screen: what they show may be read
    // first.
    virtual void ShowRowsOf(std::int64_t top, int rows) = 0;
    // Within a reset: the window shows the first rows.
    void RestartWindow();
    // Rows were added at the end: the window takes those it lacked.
    void RowsAdded();

private:
    std::int64_t m_top = 0;
    int m_rows = 0;
    int m_wantedRows = 0;
};

}  // namespace tabulon::browse
