#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "browse/qt/WindowedRows.h"
#include "sql/ResultSpool.h"

namespace tabulon::sqlwindow {

// A query's result as the grid shows it, read from its spool a screenful at
// a time: numbers right-aligned, NULL and blobs apart from texts. Its rows
// are those the spool had when last told (Refresh), so that a result still
// coming in grows by whole steps on the window's thread.
class ResultsModel : public browse::WindowedRows {
    Q_OBJECT

public:
    using WindowedRows::WindowedRows;

    // Shows another result, none for an empty grid.
    void Show(std::shared_ptr<const sql::ResultSpool> spool);
    // Takes the columns and rows the spool has come to hold.
    void Refresh();
    const sql::ResultSpool* Spool() const { return m_spool.get(); }

    std::int64_t PositionCount() const override { return m_rowCount; }
    std::int64_t RecordCount() const override { return m_rowCount; }
    std::int64_t RecordOf(std::int64_t position) const override;
    std::optional<std::int64_t> PositionOf(std::int64_t record) const override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    void ShowRowsOf(std::int64_t top, int rows) override;

private:
    // Reads rows from top on into the rows kept.
    void Read(std::int64_t top, int rows) const;
    const std::vector<sql::SpooledValue>* RowAt(std::int64_t position) const;

    std::shared_ptr<const sql::ResultSpool> m_spool;
    int m_columnCount = 0;
    std::int64_t m_rowCount = 0;
    // The rows of the screen, from m_readTop on.
    mutable std::int64_t m_readTop = 0;
    mutable std::vector<std::vector<sql::SpooledValue>> m_read;
};

// A value as the grid shows it: "NULL", "(blob, N bytes)", a number's text.
QString ShownValue(const sql::SpooledValue& value);

}  // namespace tabulon::sqlwindow
