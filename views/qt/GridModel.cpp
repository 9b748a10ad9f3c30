/*
 * Presents a Grid to Qt's item views: reads go straight through to the grid, and the grid's
 * observer calls come back out as model signals. No cell text is cached; bytes are decoded on each
 * request with m_decoder, which is replaced whenever the source or the chosen code page changes.
 * Before and After notices must arrive in pairs around the grid's own change, because Qt requires
 * each begin call to be matched by its end call.
 */
#include "GridModel.h"

#include <QColor>

namespace tabulon {

namespace {

// Red sits in the lowest byte, so 0x00112233 gives red 0x33, green 0x22, blue 0x11; the top byte
// is ignored.
QColor FromColorRef(std::uint32_t color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

constexpr Qt::Alignment kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

GridModel::GridModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid) {
    // Creates the first decoder; FromTableBytes dereferences it unchecked, so it must exist before
    // a view can ask for text.
    SourceChanged();
    m_grid.SetObserver(this);
}

GridModel::~GridModel() {
    m_grid.SetObserver(nullptr);
}

QString GridModel::FromTableBytes(const std::string& bytes) const {
    return QString::fromStdString(m_decoder->ToUtf8(bytes));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has zero rows; Qt relies on this to tell a table
    // from a tree.
    return parent.isValid() ? 0 : m_grid.RowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid.ColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return FromTableBytes(m_grid.GetItemText(index.row(), index.column()));
        case Qt::BackgroundRole: return FromColorRef(m_grid.TextBackgroundColor());
        case Qt::TextAlignmentRole: return QVariant::fromValue(kLeftAligned);
        default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_grid.ColumnCount()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole: return FromTableBytes(m_grid.Column(section).heading);
        case Qt::TextAlignmentRole: return QVariant::fromValue(kLeftAligned);
        default: return {};
    }
}

void GridModel::BeforeRowInserted(int row) {
    beginInsertRows(QModelIndex(), row, row);
}

void GridModel::AfterRowInserted(int /*row*/) {
    endInsertRows();
}

void GridModel::BeforeAllRowsRemoved() {
    // Remembered because the row count after the removal no longer tells whether a begin call was
    // made. An empty grid would give the invalid range 0 to -1, so it signals nothing; five rows
    // give 0 to 4.
    m_removingRows = m_grid.RowCount() > 0;
    if (m_removingRows) {
        beginRemoveRows(QModelIndex(), 0, m_grid.RowCount() - 1);
    }
}

void GridModel::AfterAllRowsRemoved() {
    if (m_removingRows) {
        endRemoveRows();
        m_removingRows = false;
    }
}

void GridModel::BeforeColumnInserted(int column) {
    beginInsertColumns(QModelIndex(), column, column);
}

void GridModel::AfterColumnInserted(int /*column*/) {
    endInsertColumns();
}

void GridModel::BeforeColumnRemoved(int column) {
    beginRemoveColumns(QModelIndex(), column, column);
}

void GridModel::AfterColumnRemoved(int /*column*/) {
    endRemoveColumns();
}

void GridModel::CellChanged(int row, int column) {
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void GridModel::ColumnWidthChanged(int column) {
    emit columnWidthChanged(column);
}

void GridModel::RowAttributesChanged(int row) {
    if (m_grid.ColumnCount() > 0) {
        // Naming no roles tells the views that anything about the row may have changed.
        emit dataChanged(index(row, 0), index(row, m_grid.ColumnCount() - 1));
    }
}

void GridModel::StyleChanged() {
    if (m_grid.RowCount() > 0 && m_grid.ColumnCount() > 0) {
        emit dataChanged(index(0, 0), index(m_grid.RowCount() - 1, m_grid.ColumnCount() - 1),
                         {Qt::BackgroundRole});
    }
    emit styleChanged();
}

void GridModel::UseCodePage(const CodePageInfo* codePage) {
    // The pointer is kept and read again at every later SourceChanged, so the code page must
    // outlive its use here.
    m_chosenCodePage = codePage;
    SourceChanged();
}

// Texts are shown in the chosen code page, else in that of the table they were
// read from; a grid that was never filled from a table has only texts of its
// own, in ASCII.
void GridModel::SourceChanged() {
    const CodePageInfo* codePage =
        m_chosenCodePage ? m_chosenCodePage : m_grid.Source().codePage.info;
    // The new decoder must be in place before the signals below, as views may read headings and
    // cells again while handling them.
    m_decoder = std::make_unique<TextDecoder>(codePage ? *codePage : *FindCodePage("Windows-1252"));
    if (m_grid.ColumnCount() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, m_grid.ColumnCount() - 1);
        if (m_grid.RowCount() > 0) {
            emit dataChanged(index(0, 0), index(m_grid.RowCount() - 1, m_grid.ColumnCount() - 1),
                             {Qt::DisplayRole});
        }
    }
}

}  // namespace tabulon
