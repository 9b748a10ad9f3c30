/*
 * Gives the grid the cells of a spooled result while holding just a screenful of rows in memory.
 * Show takes a spool and resets everything; Refresh later takes over the rows that have come in,
 * so the count the grid works with changes there and not in the middle of a paint. A cell is found
 * through RowAt, which reads from the spool when the row is not among those held, and ShownValue
 * makes its text.
 */
#include "ResultsModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "table/ValueText.h"

namespace tabulon::sqlwindow {

namespace {

using Type = sql::SpooledValue::Type;

const QColor kApartColor(0x80, 0x80, 0x80);
// A text shown in a cell ends here: the grid shows one line of it.
constexpr int kShownCharacters = 500;

}  // namespace

QString ShownValue(const sql::SpooledValue& value) {
    switch (value.type) {
        case Type::Null: return QStringLiteral("NULL");
        case Type::Integer: return QString::number(static_cast<qlonglong>(value.integer));
        case Type::Real: {
            // Fifteen significant digits, as SQLite's own shell shows them,
            // so that a sum reads 1525.6136, not 1525.6136000000001; a saved
            // file keeps every digit.
            const QString shown = QString::number(value.real, 'g', 15);
            std::string exact;
            AppendDoubleText(exact, value.real);
            // The fifteen digits are used only where they make the shorter text; at equal length
            // the other one stands.
            return shown.size() < static_cast<qsizetype>(exact.size()) ? shown : QString::fromStdString(exact);
        }
        case Type::Text: {
            QString text = QString::fromUtf8(value.bytes.data(),
                                             static_cast<qsizetype>(value.bytes.size()));
            // The cut comes before the line breaks are replaced, so a break of two characters
            // counts as two here. A longer text ends in an ellipsis, 501 characters at most.
            if (text.size() > kShownCharacters) {
                text = text.left(kShownCharacters) + QChar(0x2026);
            }
            // One line a row: a line break shows as the mark of one.
            return text.replace(QLatin1String("\r\n"), QStringLiteral("\u21B5"))
                .replace(QLatin1Char('\n'), QChar(0x21B5))
                .replace(QLatin1Char('\r'), QChar(0x21B5));
        }
        case Type::Blob: return QStringLiteral("(blob, %1 bytes)").arg(value.bytes.size());
    }
    return {};
}

void ResultsModel::Show(std::shared_ptr<const sql::ResultSpool> spool) {
    beginResetModel();
    m_spool = std::move(spool);
    m_columnCount = 0;
    m_rowCount = 0;
    // Rows are looked up by position alone, so those of the result shown before have to go.
    m_read.clear();
    // A spool that has no columns yet leaves both counts at 0, even if one is set; Refresh calls
    // Show again once the columns are known.
    if (m_spool && m_spool->HasColumns()) {
        m_columnCount = static_cast<int>(m_spool->ResultColumns().size());
        m_rowCount = m_spool->RowCount();
    }
    RestartWindow();
    endResetModel();
    emit positionsChanged();
}

void ResultsModel::Refresh() {
    if (!m_spool || !m_spool->HasColumns()) {
        return;
    }
    // New columns need a full reset, where new rows are just added at the end.
    if (m_columnCount == 0) {
        Show(m_spool);
        return;
    }
    const std::int64_t rows = m_spool->RowCount();
    if (rows != m_rowCount) {
        // Set before the rows are announced, since PositionCount answers from it.
        m_rowCount = rows;
        RowsAdded();
    }
}

// The rows stand in the order the query gave them, so a record and its position are the same
// number; -1 means there is none.
std::int64_t ResultsModel::RecordOf(std::int64_t position) const {
    return position >= 0 && position < m_rowCount ? position : -1;
}

std::optional<std::int64_t> ResultsModel::PositionOf(std::int64_t record) const {
    return record >= 0 && record < m_rowCount ? std::optional<std::int64_t>(record) : std::nullopt;
}

void ResultsModel::ShowRowsOf(std::int64_t top, int rows) {
    Read(top, rows);
}

void ResultsModel::Read(std::int64_t top, int rows) const {
    // The size of the vector tells ReadRows how many rows are wanted; a negative count is taken as
    // none.
    m_read.assign(static_cast<std::size_t>(std::max(rows, 0)), {});
    m_readTop = top;
    if (!m_spool || !m_spool->ReadRows(top, m_read)) {
        // After a failed read no rows are held, so RowAt finds none and the cells stay blank.
        m_read.clear();
    }
}

// A row off the rows read (more came in below them) is read with those on
// screen.
const std::vector<sql::SpooledValue>* ResultsModel::RowAt(std::int64_t position) const {
    // With m_readTop at 100 and 30 rows held, positions 100 to 129 are answered without reading.
    // The pointer given back holds until the next read.
    if (position < m_readTop || position >= m_readTop + std::int64_t(m_read.size())) {
        Read(Top(), rowCount());
    }
    // Checked again because the read may have failed or may not reach this position.
    if (position < m_readTop || position >= m_readTop + std::int64_t(m_read.size())) {
        return nullptr;
    }
    return &m_read[static_cast<std::size_t>(position - m_readTop)];
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columnCount) {
        return {};
    }
    const std::vector<sql::SpooledValue>* row = RowAt(PositionAt(index.row()));
    if (!row) {
        return {};
    }
    const sql::SpooledValue& value = (*row)[static_cast<std::size_t>(index.column())];
    const bool apart = value.type == Type::Null || value.type == Type::Blob;
    switch (role) {
        case Qt::DisplayRole: return ShownValue(value);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                (value.type == Type::Integer || value.type == Type::Real ? Qt::AlignRight
                                                                          : Qt::AlignLeft) |
                Qt::AlignVCenter);
        case Qt::ForegroundRole: return apart ? QVariant(QBrush(kApartColor)) : QVariant();
        case Qt::FontRole:
            if (apart) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            return {};
        case Qt::ToolTipRole:
            // Counted in bytes of UTF-8, not in characters: 21 Cyrillic letters take 42 bytes and
            // get a tip.
            if (value.type == Type::Text && value.bytes.size() > 40) {
                return QString::fromUtf8(value.bytes.data(),
                                         static_cast<qsizetype>(std::min<std::size_t>(
                                             value.bytes.size(), 4000)));
            }
            return {};
        default: return {};
    }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columnCount) {
            return {};
        }
        // m_columnCount is above 0 only while a spool with columns is set, so the check above also
        // guards this pointer.
        const sql::ResultColumn& column = m_spool->ResultColumns()[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole) {
            return QString::fromStdString(column.name);
        }
        if (role == Qt::ToolTipRole) {
            return column.declaredType
                       ? QStringLiteral("%1: %2").arg(QString::fromStdString(column.name),
                                                      QString::fromStdString(*column.declaredType))
                       : QString::fromStdString(column.name);
        }
        return {};
    }
    if (section < 0 || section >= rowCount()) {
        return {};
    }
    switch (role) {
        // Positions count from 0, the numbers shown from 1, and they are those of the whole result
        // rather than of the screen.
        case Qt::DisplayRole: return QString::number(PositionAt(section) + 1);
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
    }
}

}  // namespace tabulon::sqlwindow
