#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <memory>
#include <optional>

#include "records/RecordList.h"
#include "records/RowCache.h"

namespace tabulon::browse {

// The rows of the browse window as Qt sees them: only the window of rows on
// screen, from a top row the view scrolls. A view over one row per record
// would keep data for every row of a table of millions in its header; this
// one keeps a screenful, and reads the records through the row cache: a row
// whose page is still being read shows a placeholder until it is there.
//
// The rows are every record in file order, or the records of a list (the
// matches of a filter, a sorted order); a position counts rows in that order.
class BrowseModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The model shares the cache, which lasts as long as the model does.
    explicit BrowseModel(std::shared_ptr<records::RowCache> cache, QObject* parent = nullptr);
    ~BrowseModel() override;

    // The rows shown, and the records the table has.
    std::int64_t PositionCount() const;
    std::int64_t RecordCount() const { return m_cache->RowCount(); }
    // The record at a position, -1 past the rows shown.
    std::int64_t RecordOf(std::int64_t position) const;
    // The position of a record among the rows shown; none when it is not one.
    std::optional<std::int64_t> PositionOf(std::int64_t record) const;
    // The list shown, none when every record is, in file order.
    const records::RecordList* Order() const { return m_order ? &*m_order : nullptr; }

    std::int64_t Top() const { return m_top; }
    // The position shown in a row of the window, and the reverse (-1 when off it).
    std::int64_t PositionAt(int row) const { return m_top + row; }
    int RowOf(std::int64_t position) const;

    // Shows rows positions from top on (fewer at the end).
    void ShowWindow(std::int64_t top, int rows);
    // Shows the records of a list, or all of them in file order, from the
    // top, as a reset of the model; AppendRecords adds to the list shown.
    void ShowRecords(records::RecordList order);
    void ShowAllRecords();
    void AppendRecords(const records::RecordList& records);

    // Texts are shown in another code page from now on.
    void UseCodePage(const CodePageInfo& codePage);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The rows shown are others, or more, or show other texts: the view fits
    // its scroll to them. It follows every reset.
    void positionsChanged();

private:
    void ReplaceOrder(std::optional<records::RecordList> order);
    // The rows from top on are those on screen: the cache reads them first.
    void ShowRowsOf(std::int64_t top, int rows);
    void RowsRead();

    std::shared_ptr<records::RowCache> m_cache;
    std::optional<records::RecordList> m_order;
    std::int64_t m_top = 0;
    int m_rows = 0;
    int m_wantedRows = 0;
};

// "BALANCE: N(10,2)", as a heading's tooltip and the detail pane name a field.
QString DescribeColumn(const Column& column, const TextDecoder& decoder);

}  // namespace tabulon::browse
