#pragma once

#include <QAbstractTableModel>
#include <cstdint>

#include "RowCache.h"

namespace tabulon::browse {

// The rows of the browse window as Qt sees them: only the window of records
// on screen, from a top record the view scrolls. A view over one row per
// record would keep data for every row of a table of millions in its header;
// this one keeps a screenful, and reads the records through the row cache.
class BrowseModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit BrowseModel(RowCache& cache, QObject* parent = nullptr);

    std::int64_t RecordCount() const { return m_cache.RowCount(); }
    std::int64_t Top() const { return m_top; }
    // The record shown in a row of the window, and the reverse (-1 when off it).
    std::int64_t RecordAt(int row) const { return m_top + row; }
    int RowOf(std::int64_t record) const;

    // Shows rows records from top on (fewer at the end of the table).
    void ShowWindow(std::int64_t top, int rows);
    // Whether a column holds numbers, and its field's length.
    bool IsNumberColumn(int column) const;
    int FieldLength(int column) const;

    // Texts are shown in another code page from now on.
    void UseCodePage(const CodePageInfo& codePage);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    RowCache& m_cache;
    std::int64_t m_top = 0;
    int m_rows = 0;
};

// "BALANCE: N(10,2)", as a heading's tooltip and the detail pane name a field.
QString DescribeColumn(const Column& column, const TextDecoder& decoder);

}  // namespace tabulon::browse
