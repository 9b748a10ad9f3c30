#include "WindowedRows.h"

#include <algorithm>

namespace tabulon::browse {

int WindowedRows::RowOf(std::int64_t position) const {
    const std::int64_t row = position - m_top;
    return row >= 0 && row < m_rows ? static_cast<int>(row) : -1;
}

// Rows are removed while the rows before them still show what they showed,
// and added once the top is where they belong, so no row is ever read past
// the rows there are.
void WindowedRows::ShowWindow(std::int64_t top, int rows) {
    m_wantedRows = rows;
    top = std::clamp<std::int64_t>(top, 0, std::max<std::int64_t>(PositionCount() - 1, 0));
    rows = static_cast<int>(std::clamp<std::int64_t>(rows, 0, PositionCount() - top));
    ShowRowsOf(top, rows);
    if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (top != m_top) {
        m_top = top;
        if (m_rows > 0) {
            emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
            emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
        }
    }
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
}

void WindowedRows::RestartWindow() {
    m_top = 0;
    m_rows = static_cast<int>(std::min<std::int64_t>(m_wantedRows, PositionCount()));
    ShowRowsOf(m_top, m_rows);
}

// The rows shown stay where they are.
void WindowedRows::RowsAdded() {
    const int rows =
        static_cast<int>(std::min<std::int64_t>(m_wantedRows, PositionCount() - m_top));
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    emit positionsChanged();
}

int WindowedRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

}  // namespace tabulon::browse
