/*
 * Shows a huge table through a model that holds only the rows on screen, with a scroll bar,
 * selection and keys of its own. Current and anchor cells are kept as positions in the whole
 * order, and ShowSelection draws the part of their block that is in the window. Keys and clicks go
 * through MoveTo, and the window moves through ScrollTo. UpdateWindow fits the scroll bar and
 * window again after a resize or a change of positions, and after a reset first finds the kept
 * records at their new positions.
 */
#include "BrowseView.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <limits>
#include <optional>

#include "WindowedRows.h"

namespace tabulon::browse {

namespace {

constexpr int kWheelRows = 3;
constexpr int kWidestColumn = 320;
constexpr int kColumnPadding = 12;
constexpr std::size_t kMeasuredTexts = 6;

// The characters of a UTF-8 text: its bytes that do not continue one.
std::size_t CharacterCount(const std::string& text) {
    // Continuation bytes have the form 10xxxxxx. The three bytes of "né" count as 2, since the
    // last one continues the é.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
constexpr std::int64_t kScrollRange = std::numeric_limits<int>::max();

}  // namespace

BrowseView::BrowseView(WindowedRows& model, QWidget* parent)
    : QTableView(parent), m_model(model), m_scrollBar(new QScrollBar(Qt::Vertical)) {
    setObjectName(QStringLiteral("records"));
    setAccessibleName(QStringLiteral("Records"));
    setModel(&m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    // Tab moves on to the detail pane, as between any window's parts.
    setTabKeyNavigation(false);
    // Qt's own bar would cover just the few rows the model holds; m_scrollBar stands for the whole
    // table instead.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // RowsOnScreen divides by a single row height, so rows must not be resized one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the largest record number and the deleted mark.
    verticalHeader()->setMinimumWidth(
        fontMetrics().horizontalAdvance(
            QStringLiteral("\u2715 ") +
            QString::number(std::max<std::int64_t>(m_model.RecordCount() - 1, 0))) +
        16);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& at) {
                const int column = horizontalHeader()->logicalIndexAt(at);
                // Right of the last column there is no section, the index is -1, and no menu
                // opens.
                if (column >= 0) {
                    ShowHeadingMenu(column, horizontalHeader()->mapToGlobal(at));
                }
            });
    m_scrollBar->setObjectName(QStringLiteral("recordScrollBar"));
    m_scrollBar->setAccessibleName(QStringLiteral("Records scroll bar"));
    m_scrollBar->setSingleStep(1);
    // Meant for the user's moves: code here that sets the bar blocks its signals, or ScrollTo
    // would be entered again.
    connect(m_scrollBar, &QScrollBar::valueChanged, this,
            [this](int value) { ScrollTo(TopOfScrollValue(value)); });
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The records are noted while the old order still stands, since afterwards the same
        // positions may mean other records.
        m_resetting = true;
        m_keptCurrent = CurrentRecord();
        m_keptAnchor = m_model.RecordOf(m_anchor.position);
    });
    // The model is not changed while its reset is told: the records are
    // found again when it says its positions changed.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_resetting = false;
        m_reset = true;
    });
    connect(&m_model, &WindowedRows::positionsChanged, this, &BrowseView::UpdateWindow);
    UpdateWindow();
}

int BrowseView::RowsOnScreen() const {
    const int rowHeight = verticalHeader()->defaultSectionSize();
    // Counts whole rows: 250 pixels with rows of 24 hold 10. At least 1 is given, so that paging
    // and scrolling still move in a very low view.
    return std::max(1, viewport()->height() / std::max(rowHeight, 1));
}

std::int64_t BrowseView::LastPosition() const {
    // An empty table gives 0 and not -1, which keeps the range MoveTo clamps to valid.
    return std::max<std::int64_t>(m_model.PositionCount() - 1, 0);
}

std::int64_t BrowseView::CurrentRecord() const {
    // In an empty table position 0 holds no record, and -1 stands for none.
    return m_current.position < m_model.PositionCount() ? m_model.RecordOf(m_current.position) : -1;
}

// The scroll bar's positions are the first rows a screen can show. A table
// may hold more rows than an int counts (the header counts in 32 bits), so
// past that the scroll bar's range stands for every top row in proportion,
// its ends for the first and the last.
std::int64_t BrowseView::LastTop() const {
    // With 1,000 positions and 40 rows on screen the last top is 960; when everything fits it is
    // 0.
    return std::max<std::int64_t>(m_model.PositionCount() - RowsOnScreen(), 0);
}

int BrowseView::ScrollValueOf(std::int64_t top) const {
    const std::int64_t lastTop = LastTop();
    if (lastTop <= kScrollRange) {
        return static_cast<int>(top);
    }
    // Rounded up, so that the value a top came from gives that top again;
    // below 2^32 times 2^31, so no overflow.
    return static_cast<int>((top * kScrollRange + lastTop - 1) / lastTop);
}

std::int64_t BrowseView::TopOfScrollValue(int value) const {
    const std::int64_t lastTop = LastTop();
    if (lastTop <= kScrollRange) {
        return value;
    }
    // With a last top of 4,000,000,000, top 3 becomes 1.61, rounded up to value 2, and value 2
    // gives 3.73, cut back to top 3.
    return std::int64_t{value} * lastTop / kScrollRange;
}

void BrowseView::UpdateWindow() {
    const int rows = RowsOnScreen();
    const std::int64_t lastTop = LastTop();
    // A new range can push the bar's value, and its signal would scroll before the kept records
    // are found.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setRange(0, static_cast<int>(std::min(lastTop, kScrollRange)));
    // When all rows fit, the last top and so the step would be 0; the step is kept at 1 or more.
    m_scrollBar->setPageStep(std::max(ScrollValueOf(std::min<std::int64_t>(rows, lastTop)), 1));
    // A shorter list may end above the old top, so the top is drawn back first.
    std::int64_t top = std::min(m_model.Top(), lastTop);
    if (m_reset) {
        m_reset = false;
        KeepRecordsAfterReset();
        // After a reset the current record is brought into view as the top row unless it is on
        // screen already; ScrollTo draws that back near the end of the list.
        if (m_current.position < top || m_current.position >= top + rows) {
            top = m_current.position;
        }
    }
    ScrollTo(top);
    // Rows that come (a filter's matches) give a current record to a view
    // that had none.
    AnnounceCurrentRecord();
}

// The rows shown are others (another order, other texts): the current
// record and the selection's first stay the same records where they are
// still shown; the current cell is the first row's otherwise.
void BrowseView::KeepRecordsAfterReset() {
    // Where no record was kept the number is -1, which has no position, and the first row becomes
    // current.
    const std::optional<std::int64_t> current = m_model.PositionOf(m_keptCurrent);
    const std::optional<std::int64_t> anchor = m_model.PositionOf(m_keptAnchor);
    m_current.position = current.value_or(0);
    // The block survives only if both its corners are still shown. When a filter drops the
    // anchor's record, the selection shrinks to the current cell.
    m_anchor = current && anchor ? TableCell{*anchor, m_anchor.column} : m_current;
}

void BrowseView::AnnounceCurrentRecord() {
    const std::int64_t record = CurrentRecord();
    // Compares records and not positions, so a record that merely moves in a new order is not
    // announced again. The number is stored before the signal, so that a receiver calling back in
    // does not cause a repeat.
    if (record != m_announcedRecord) {
        m_announcedRecord = record;
        emit currentRecordChanged(record);
    }
}

void BrowseView::ScrollTo(std::int64_t top) {
    const int rows = RowsOnScreen();
    // Callers may pass a top outside the table: with 1,000 positions and 40 rows on screen, 990
    // becomes 960 and -3 becomes 0.
    top =
        std::clamp<std::int64_t>(top, 0, std::max<std::int64_t>(m_model.PositionCount() - rows, 0));
    // One row more than fits whole, so a part-row at the bottom is filled too.
    m_model.ShowWindow(top, rows + 1);
    // The extra row would let the hidden bar scroll within the window, and row 0 would no longer
    // be the top.
    verticalScrollBar()->setValue(0);
    {
        // Without the blocker the new value would come back through valueChanged as another
        // ScrollTo.
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setValue(ScrollValueOf(top));
    }
    ShowSelection();
}

TableCell BrowseView::SelectionStart() const {
    // Anchor and current are opposite corners, in either direction: anchor (8, 1) and current (3,
    // 4) give a block from (3, 1) to (8, 4).
    return {std::min(m_anchor.position, m_current.position),
            std::min(m_anchor.column, m_current.column)};
}

TableCell BrowseView::SelectionEnd() const {
    return {std::max(m_anchor.position, m_current.position),
            std::max(m_anchor.column, m_current.column)};
}

// The selection model shows the part of the selected block that is on screen.
void BrowseView::ShowSelection() {
    if (!selectionModel() || m_model.rowCount() == 0 || m_model.columnCount() == 0) {
        return;
    }
    m_showing = true;
    const TableCell start = SelectionStart();
    const TableCell end = SelectionEnd();
    // A block from 100 to 5000 in a window of 41 rows from 200 is shown as 200 to 240. A block
    // wholly outside leaves the selection empty, which clears the old one.
    const std::int64_t firstShown = std::max(start.position, m_model.Top());
    const std::int64_t lastShown = std::min(end.position, m_model.Top() + m_model.rowCount() - 1);
    QItemSelection selection;
    if (firstShown <= lastShown) {
        selection.select(m_model.index(m_model.RowOf(firstShown), start.column),
                         m_model.index(m_model.RowOf(lastShown), end.column));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The current cell may be scrolled off, and then no index is current. NoUpdate keeps the call
    // from changing the selection just made.
    const int currentRow = m_model.RowOf(m_current.position);
    selectionModel()->setCurrentIndex(
        currentRow >= 0 ? m_model.index(currentRow, m_current.column) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
    m_showing = false;
    viewport()->update();
}

void BrowseView::MoveTo(TableCell cell, bool extend) {
    // Callers step without checking the ends: one up from position 0 arrives as -1 and stays at 0.
    cell.position = std::clamp<std::int64_t>(cell.position, 0, LastPosition());
    cell.column = std::clamp(cell.column, 0, std::max(m_model.columnCount() - 1, 0));
    const bool recordChanged = cell.position != m_current.position;
    const bool columnChanged = cell.column != m_current.column;
    m_current = cell;
    // Extending leaves the anchor where the selection began, so the block runs from there to the
    // new cell.
    if (!extend) {
        m_anchor = cell;
    }
    const int rows = RowsOnScreen();
    if (cell.position < m_model.Top()) {
        ScrollTo(cell.position);
    } else if (cell.position >= m_model.Top() + rows) {
        // Moves just far enough to make the cell the last whole row: with top 100 and 40 rows on
        // screen, position 140 gives top 101. ScrollTo draws the selection itself, so just the
        // last branch has to.
        ScrollTo(cell.position - rows + 1);
    } else {
        ShowSelection();
    }
    // Across only: the rows are scrolled by the window of records.
    if (m_model.rowCount() > 0) {
        // Row 0 is in view whatever the window holds, so Qt has only sideways scrolling to do.
        scrollTo(m_model.index(0, cell.column));
    }
    if (recordChanged) {
        AnnounceCurrentRecord();
    }
    if (columnChanged) {
        emit currentColumnChanged(cell.column);
    }
}

bool BrowseView::GoToRecord(std::int64_t record) {
    const std::optional<std::int64_t> wanted = m_model.PositionOf(record);
    // A record outside a filter's matches has no position; the view then stays as it is.
    if (!wanted) {
        return false;
    }
    // A record far from the screen comes into view at the top.
    if (m_model.RowOf(*wanted) < 0 || m_model.RowOf(*wanted) >= RowsOnScreen()) {
        ScrollTo(*wanted);
    }
    MoveTo({*wanted, m_current.column}, false);
    // Told whether or not MoveTo saw a change, so going to the record that is already current also
    // reaches the receivers.
    m_announcedRecord = record;
    emit currentRecordChanged(record);
    return true;
}

void BrowseView::RestartRows() {
    // The column stays, while the rows start again at the first with a single cell selected.
    m_anchor = m_current = {0, m_current.column};
    ScrollTo(0);
    // Emitted without comparing, as the first row may hold the same record number as before; an
    // empty table announces -1.
    m_announcedRecord = CurrentRecord();
    emit currentRecordChanged(m_announcedRecord);
}

void BrowseView::SelectAllRecords() {
    m_anchor = {0, 0};
    // The last cell becomes current without a ScrollTo, so the screen stays where it is.
    m_current = {LastPosition(), std::max(m_model.columnCount() - 1, 0)};
    ShowSelection();
    AnnounceCurrentRecord();
}

// Measuring a text costs its shaping: of a column's sampled texts only the
// longest few are measured, which in any font are about the widest.
void BrowseView::FitColumns(const std::vector<std::vector<records::DisplayCell>>& sample) {
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics headings = horizontalHeader()->fontMetrics();
    std::vector<std::pair<std::size_t, const std::string*>> texts;
    for (int column = 0; column < m_model.columnCount(); ++column) {
        const auto at = static_cast<std::size_t>(column);
        texts.clear();
        for (const std::vector<records::DisplayCell>& row : sample) {
            // A sampled row may have fewer cells than the model has columns.
            if (at < row.size()) {
                texts.emplace_back(CharacterCount(row[at].text), &row[at].text);
            }
        }
        const std::size_t measured = std::min(texts.size(), kMeasuredTexts);
        // Only the first few places need ordering, which spares sorting the whole sample. The
        // pairs point into the sample, so no text is copied.
        std::partial_sort(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(measured),
                          texts.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        // A heading 60 wide asks for 84 with padding on both sides. A cell text 400 wide asks for
        // 412, which the limit below cuts to 320.
        int width =
            headings.horizontalAdvance(m_model.headerData(column, Qt::Horizontal).toString()) +
            2 * kColumnPadding;
        for (std::size_t i = 0; i < measured; ++i) {
            width =
                std::max(width, cells.horizontalAdvance(QString::fromStdString(*texts[i].second)) +
                                    kColumnPadding);
        }
        horizontalHeader()->resizeSection(column, std::min(width, kWidestColumn));
    }
}

void BrowseView::ShowHeadingMenu(int column, const QPoint& at) {
    if (!m_ordersOffered) {
        return;
    }
    const QHeaderView& header = *horizontalHeader();
    const QString name = m_model.headerData(column, Qt::Horizontal).toString();
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu lives on the heap and deletes itself on closing, and its
    // actions capture their values by copy.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("%1 column").arg(name));
    auto* orders = new QActionGroup(menu);
    // The ticks follow the header's sort indicator. When another column is sorted none of the
    // three is ticked, since the rows are not in file order either.
    const bool sorted = header.isSortIndicatorShown();
    const struct {
        const char* text;
        RowOrder order;
        bool shown;
    } choices[] = {
        {"Sort &Ascending", RowOrder::Ascending,
         sorted && header.sortIndicatorSection() == column &&
             header.sortIndicatorOrder() == Qt::AscendingOrder},
        {"Sort &Descending", RowOrder::Descending,
         sorted && header.sortIndicatorSection() == column &&
             header.sortIndicatorOrder() == Qt::DescendingOrder},
        {"&File Order", RowOrder::FileOrder, !sorted},
    };
    for (const auto& choice : choices) {
        QAction* action = menu->addAction(
            QString::fromLatin1(choice.text), this,
            [this, column, order = choice.order] { emit orderRequested(column, order); });
        action->setCheckable(true);
        action->setChecked(choice.shown);
        orders->addAction(action);
    }
    menu->addSeparator();
    const struct {
        const char* text;
        ColumnChoice choice;
    } more[] = {
        {"Filter to &Values...", ColumnChoice::FilterToValues},
        {"&Hide Column", ColumnChoice::Hide},
        {"Show A&ll Columns", ColumnChoice::ShowAll},
        {"Column &Profile", ColumnChoice::Profile},
    };
    for (const auto& choice : more) {
        menu->addAction(
            QString::fromLatin1(choice.text), this,
            [this, column, chosen = choice.choice] { emit columnChosen(column, chosen); });
    }
    menu->popup(at);
}

void BrowseView::GoToColumn(int column) {
    MoveTo({m_current.position, column}, false);
}

// A cell outside the selection becomes current first, as a click makes it.
void BrowseView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!m_ordersOffered || !index.isValid()) {
        return;
    }
    // Kept as a position, because a window row stands for another record once the view scrolls.
    const TableCell cell{m_model.PositionAt(index.row()), index.column()};
    const TableCell start = SelectionStart();
    const TableCell end = SelectionEnd();
    // Within the selection nothing moves, so a right-click keeps a block that was selected before.
    if (cell.position < start.position || cell.position > end.position ||
        cell.column < start.column || cell.column > end.column) {
        MoveTo(cell, false);
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Cell"));
    const struct {
        const char* text;
        CellChoice choice;
    } choices[] = {
        {"Filter to &This Value", CellChoice::FilterToValue},
        {"E&xclude This Value", CellChoice::ExcludeValue},
        {"&Copy", CellChoice::Copy},
    };
    for (const auto& choice : choices) {
        menu->addAction(QString::fromLatin1(choice.text), this,
                        [this, cell, chosen = choice.choice] { emit cellChosen(cell, chosen); });
    }
    menu->popup(event->globalPos());
}

void BrowseView::keyPressEvent(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // One row less than the screen, so a row of the old page stays in sight; at least 1, so the
    // keys still move.
    const std::int64_t page = std::max(RowsOnScreen() - 1, 1);
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && extend)) {
        // Opens under the current column's heading, where a right-click would.
        if (m_model.columnCount() > 0) {
            // The current column may lie past the last one after the columns have changed.
            const int column = std::min(m_current.column, m_model.columnCount() - 1);
            // The heading is scrolled into view first, as the menu is placed by its position on
            // screen.
            scrollTo(m_model.index(0, column));
            const QHeaderView& header = *horizontalHeader();
            ShowHeadingMenu(column, header.mapToGlobal(QPoint(
                                        header.sectionViewportPosition(column), header.height())));
        }
        event->accept();
        return;
    }
    // The target may run past the ends here; MoveTo clamps it.
    TableCell target = m_current;
    switch (event->key()) {
        case Qt::Key_Up: target.position -= 1; break;
        case Qt::Key_Down: target.position += 1; break;
        case Qt::Key_PageUp: target.position -= page; break;
        case Qt::Key_PageDown: target.position += page; break;
        case Qt::Key_Left: target.column -= 1; break;
        case Qt::Key_Right: target.column += 1; break;
        case Qt::Key_Home:
            target.column = 0;
            if (control) {
                target.position = 0;
            }
            break;
        case Qt::Key_End:
            target.column = m_model.columnCount() - 1;
            if (control) {
                target.position = LastPosition();
            }
            break;
        // Other keys go to the base class and return, without moving the current cell here.
        default: QTableView::keyPressEvent(event); return;
    }
    // Ctrl with an arrow goes to the end it points to, as in spreadsheets.
    if (control && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        target.position = event->key() == Qt::Key_Up ? 0 : LastPosition();
    }
    MoveTo(target, extend);
    event->accept();
}

// Typing letters does nothing: Qt's search would look only through the rows the model holds now,
// not the whole table.
void BrowseView::keyboardSearch(const QString&) {}

void BrowseView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    setFocus(Qt::MouseFocusReason);
    // Other buttons leave the selection alone; a right-click is dealt with in contextMenuEvent.
    // The base class is not called, as it would select by window row and lose what is off screen.
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        return;
    }
    MoveTo({m_model.PositionAt(index.row()), index.column()},
           event->modifiers() & Qt::ShiftModifier);
}

void BrowseView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        // Dragging extends from the anchor that the press set.
        MoveTo({m_model.PositionAt(index.row()), index.column()}, true);
    } else if (event->position().y() > viewport()->height()) {
        // Below or above the rows each mouse move goes one position on, and MoveTo scrolls after
        // it, so a drag can select past the screen.
        MoveTo({m_current.position + 1, m_current.column}, true);
    } else if (event->position().y() < 0) {
        MoveTo({m_current.position - 1, m_current.column}, true);
    }
}

void BrowseView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a quick pair as a double click, which would otherwise not move
    // the current cell.
    mousePressEvent(event);
}

void BrowseView::wheelEvent(QWheelEvent* event) {
    // Qt gives 120 for one notch, positive away from the user. Two notches up from top 100 go to
    // top 94; less than a notch, or a purely sideways turn, gives 0 and is left to the base class.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    ScrollTo(m_model.Top() - notches * kWheelRows);
    event->accept();
}

// Other columns (a reset's) may change the view's size while the reset is
// told: the window is fitted once it is, when the positions change.
void BrowseView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (!m_resetting) {
        UpdateWindow();
    }
}

// The table's keyboard focus shows the current cell at once.
void BrowseView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    ShowSelection();
}

}  // namespace tabulon::browse
