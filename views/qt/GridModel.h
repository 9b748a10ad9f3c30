#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <string>

#include "table/CodePage.h"
#include "views/Grid.h"

namespace tabulon {

// The grid as Qt's item views see it: cells, headings and the grid's change
// notices as model signals. Reads the grid and never changes it.
class GridModel : public QAbstractTableModel, private GridObserver {
    Q_OBJECT

public:
    explicit GridModel(Grid& grid, QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Decodes with codePage instead of the one recorded with the listing;
    // none goes back to the recorded one. Headings and cells change at once.
    void UseCodePage(const CodePageInfo* codePage);

signals:
    void columnWidthChanged(int column);
    // The extended style bits or the text background colour changed.
    void styleChanged();

private:
    void BeforeRowInserted(int row) override;
    void AfterRowInserted(int row) override;
    void BeforeAllRowsRemoved() override;
    void AfterAllRowsRemoved() override;
    void BeforeColumnInserted(int column) override;
    void AfterColumnInserted(int column) override;
    void BeforeColumnRemoved(int column) override;
    void AfterColumnRemoved(int column) override;
    void CellChanged(int row, int column) override;
    void ColumnWidthChanged(int column) override;
    void RowAttributesChanged(int row) override;
    void StyleChanged() override;
    void SourceChanged() override;

    QString FromTableBytes(const std::string& bytes) const;

    Grid& m_grid;
    const CodePageInfo* m_chosenCodePage = nullptr;
    std::unique_ptr<TextDecoder> m_decoder;
    bool m_removingRows = false;
};

}  // namespace tabulon
