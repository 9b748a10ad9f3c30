/*
 * Answers Qt's questions about a window of table rows out of a shared row cache. A window row is
 * turned into a position, the position into a record number through the optional order, and the
 * record into a cached row or a placeholder. When the cache tells of a page read, RowsRead
 * repaints the window. Changes of order, table or code page are told as a model reset followed by
 * positionsChanged, while appended records and a reread table leave the rows in place.
 */
#include "BrowseModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <chrono>

namespace tabulon::browse {

namespace {

const QColor kWarningColor(0xB0, 0x3A, 0x00);
const QColor kDeletedColor(0x80, 0x80, 0x80);
const QString kDeletedMark = QStringLiteral("\u2715 ");

// A screen waits this long for its rows before it shows placeholders: a
// table on a local disk shows its rows at once, a slow one without a freeze.
constexpr std::chrono::milliseconds kRowsWait(100);

bool IsNumber(CellValue::Kind kind) {
    return kind == CellValue::Kind::Number || kind == CellValue::Kind::Integer ||
           kind == CellValue::Kind::Currency || kind == CellValue::Kind::Double;
}

// A cell whose record is still being read.
QVariant Placeholder(int role) {
    switch (role) {
        case Qt::DisplayRole: return QStringLiteral("\u2026");
        case Qt::ForegroundRole: return QBrush(kDeletedColor);
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: return QStringLiteral("Being read");
        default: return {};
    }
}

}  // namespace

QString DescribeColumn(const Column& column, const TextDecoder& decoder) {
    // Each number is put into its own literal piece, so a percent sign in a column name is left
    // alone. Without decimals the second number is left out, as in C(20).
    QString text = QString::fromStdString(decoder.ToUtf8(column.name)) + QStringLiteral(": ") +
                   QChar::fromLatin1(column.type) + QStringLiteral("(%1").arg(column.length);
    if (column.decimals) {
        text += QStringLiteral(",%1").arg(column.decimals);
    }
    return text + QLatin1Char(')');
}

BrowseModel::BrowseModel(std::shared_ptr<records::RowCache> cache, QObject* parent)
    : WindowedRows(parent) {
    ReadThrough(std::move(cache));
}

// A page the cache before still tells of is only a repaint.
void BrowseModel::ReadThrough(std::shared_ptr<records::RowCache> cache) {
    // The cache is shared and may live on, so its callback, which holds this model, is taken off
    // before the pointer is replaced.
    if (m_cache) {
        m_cache->OnPageRead(nullptr);
    }
    m_cache = std::move(cache);
    // Queued, so that RowsRead runs on the model's thread from the event loop, whichever thread
    // calls.
    m_cache->OnPageRead(
        [this] { QMetaObject::invokeMethod(this, &BrowseModel::RowsRead, Qt::QueuedConnection); });
}

BrowseModel::~BrowseModel() {
    // Others may still hold the cache, and its callback would call into a model that is gone.
    m_cache->OnPageRead(nullptr);
}

void BrowseModel::ShowRowsOf(std::int64_t top, int rows) {
    std::vector<std::int64_t> records;
    records.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        // The cache is asked by record number, as it knows nothing of the order. A position past
        // the end goes in as -1.
        records.push_back(RecordOf(top + row));
    }
    m_cache->ShowRows(records, kRowsWait);
}

// Rows whose pages were being read are there now.
void BrowseModel::RowsRead() {
    // An empty window has no last row to name. The row headings are repainted too, as their
    // deleted mark comes from the rows read.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

std::int64_t BrowseModel::PositionCount() const {
    // No order means every record in file order; an empty order is a list without matches and
    // shows no rows.
    return m_order ? static_cast<std::int64_t>(m_order->size()) : m_cache->RowCount();
}

std::int64_t BrowseModel::RecordOf(std::int64_t position) const {
    if (position < 0 || position >= PositionCount()) {
        return -1;
    }
    // With the order 7, 2, 9, position 1 is record 2 and position 3 is -1.
    return m_order ? (*m_order)[static_cast<std::size_t>(position)] : position;
}

std::optional<std::int64_t> BrowseModel::PositionOf(std::int64_t record) const {
    if (record < 0 || record >= RecordCount()) {
        return std::nullopt;
    }
    if (!m_order) {
        return record;
    }
    // A search from the start of the list, as it need not be in record order: its cost grows with
    // the position found. With the order 7, 2, 9, record 9 is at position 2 and record 5 has none.
    const auto found = std::find(m_order->begin(), m_order->end(), record);
    if (found == m_order->end()) {
        return std::nullopt;
    }
    return found - m_order->begin();
}

void BrowseModel::ShowRecords(records::RecordList order) {
    ReplaceOrder(std::move(order));
}

void BrowseModel::ShowAllRecords() {
    ReplaceOrder(std::nullopt);
}

// Every row may now show another record: the views hear of it before any
// row is read in the new order.
void BrowseModel::ReplaceOrder(std::optional<records::RecordList> order) {
    beginResetModel();
    m_order = std::move(order);
    RestartWindow();
    endResetModel();
    // Sent after the reset has ended: BrowseView notes the reset first and finds its records again
    // on this signal.
    emit positionsChanged();
}

// The rows shown stay where they are; those the window lacked are added.
void BrowseModel::AppendRecords(const records::RecordList& records) {
    // While all records are shown there is no list to add to, so the first batch becomes the list
    // and replaces them.
    if (!m_order) {
        ShowRecords(records);
        return;
    }
    m_order->insert(m_order->end(), records.begin(), records.end());
    RowsAdded();
}

void BrowseModel::UseCache(std::shared_ptr<records::RowCache> cache) {
    ReadThrough(std::move(cache));
    // The rows on show are asked of the new cache before the repaint reads them, and rows past
    // them are added last. The order stays, as do its record numbers.
    ShowRowsOf(Top(), rowCount());
    RowsRead();
    RowsAdded();
}

void BrowseModel::ShowTable(std::shared_ptr<records::RowCache> cache) {
    beginResetModel();
    ReadThrough(std::move(cache));
    // The list held record numbers of the earlier table. The cache changes within the reset
    // because the columns may differ.
    m_order.reset();
    RestartWindow();
    endResetModel();
    emit positionsChanged();
}

void BrowseModel::UseCodePage(const CodePageInfo& codePage) {
    // A reset rather than a repaint, as the column headings are decoded text too. The order and
    // the top row stay.
    beginResetModel();
    m_cache->UseCodePage(codePage);
    ShowRowsOf(Top(), rowCount());
    endResetModel();
    emit positionsChanged();
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
    // The rows form a flat table, so a cell has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_cache->Columns().size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const records::BrowseRow* row = m_cache->Row(RecordOf(PositionAt(index.row())));
    // Until the page is read each role gets its placeholder; RowsRead then has the view ask again.
    if (!row) {
        return Placeholder(role);
    }
    if (index.column() >= static_cast<int>(row->cells.size())) {
        return {};
    }
    const records::DisplayCell& cell = row->cells[static_cast<std::size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(cell.text);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((IsNumber(cell.kind) ? Qt::AlignRight : Qt::AlignLeft) |
                                       Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // The warning colour goes before the deleted grey, so an unreadable cell in a deleted
            // record still stands out; the strike-out applies to it all the same.
            if (cell.kind == CellValue::Kind::Unreadable) {
                return QBrush(kWarningColor);
            }
            return row->deleted ? QVariant(QBrush(kDeletedColor)) : QVariant();
        case Qt::FontRole:
            if (row->deleted) {
                QFont font;
                font.setStrikeOut(true);
                return font;
            }
            return {};
        case Qt::ToolTipRole:
            if (cell.kind == CellValue::Kind::Unreadable) {
                return QStringLiteral("Unreadable: %1").arg(QString::fromUtf8(cell.why));
            }
            return {};
        default: return {};
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        const std::vector<const Column*>& columns = m_cache->Columns();
        if (section < 0 || section >= static_cast<int>(columns.size())) {
            return {};
        }
        const TextDecoder& decoder = m_cache->Decoder();
        if (role == Qt::DisplayRole) {
            return QString::fromStdString(decoder.ToUtf8(columns[section]->name));
        }
        if (role == Qt::ToolTipRole) {
            return DescribeColumn(*columns[section], decoder);
        }
        return {};
    }
    if (section < 0 || section >= rowCount()) {
        return {};
    }
    const std::int64_t record = RecordOf(PositionAt(section));
    const records::BrowseRow* row = m_cache->Row(record);
    // A row not read yet counts as not deleted, so its number shows at once and the mark follows
    // with the page.
    const bool deleted = row && row->deleted;
    switch (role) {
        // Record numbers are shown as the model counts them, from 0.
        case Qt::DisplayRole: return (deleted ? kDeletedMark : QString()) + QString::number(record);
        case Qt::ToolTipRole:
            return deleted ? QStringLiteral("Record %1, deleted").arg(record) : QVariant();
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
    }
}

}  // namespace tabulon::browse
