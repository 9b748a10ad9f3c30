#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "records/RecordList.h"
#include "records/RowCache.h"
#include "WindowedRows.h"

namespace tabulon::browse {

// The rows of the browse window as Qt sees them, a window of them: it reads
// the records through the row cache, and a row whose page is still being
// read shows a placeholder until it is there.
//
// The rows are every record in file order, or the records of a list (the
// matches of a filter, a sorted order); a position counts rows in that order.
class BrowseModel : public WindowedRows {
    Q_OBJECT

public:
    // The model shares the cache, which lasts as long as the model does.
    explicit BrowseModel(std::shared_ptr<records::RowCache> cache, QObject* parent = nullptr);
    ~BrowseModel() override;

    std::int64_t PositionCount() const override;
    std::int64_t RecordCount() const override { return m_cache->RowCount(); }
    std::int64_t RecordOf(std::int64_t position) const override;
    std::optional<std::int64_t> PositionOf(std::int64_t record) const override;
    // The list shown, none when every record is, in file order.
    const records::RecordList* Order() const { return m_order ? &*m_order : nullptr; }

    // Shows the records of a list, or all of them in file order, from the
    // top, as a reset of the model; AppendRecords adds to the list shown.
    void ShowRecords(records::RecordList order);
    void ShowAllRecords();
    void AppendRecords(const records::RecordList& records);

    // The table read again through another cache of the same columns: the
    // rows shown stay and show afresh; in file order, records appended are
    // added after them.
    void UseCache(std::shared_ptr<records::RowCache> cache);
    // Another table at the path, through its cache: every record in file
    // order from the first, as a reset of the model.
    void ShowTable(std::shared_ptr<records::RowCache> cache);

    // Texts are shown in another code page from now on.
    void UseCodePage(const CodePageInfo& codePage);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void ReplaceOrder(std::optional<records::RecordList> order);
    // The cache read from, told of pages on this model's thread.
    void ReadThrough(std::shared_ptr<records::RowCache> cache);
    // The cache reads them first.
    void ShowRowsOf(std::int64_t top, int rows) override;
    void RowsRead();

    std::shared_ptr<records::RowCache> m_cache;
    std::optional<records::RecordList> m_order;
};

// "BALANCE: N(10,2)", as a heading's tooltip and the detail pane name a field.
QString DescribeColumn(const Column& column, const TextDecoder& decoder);

}  // namespace tabulon::browse
