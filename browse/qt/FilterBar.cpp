/*
 * Turns what the user types and picks into the conditions that filter the records. Two sources
 * feed Conditions: the typed text with its column, match and accent choices, and the value
 * filters, each shown as a button that removes it. filterChanged says only that something changed,
 * so the listener reads Conditions and ShowsDeleted afterwards. m_columns runs parallel to the
 * column list, one place behind it because of the "All columns" entry, and conditions point to
 * columns that the caller owns.
 */
#include "FilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tabulon::browse {

namespace {

constexpr int kTypingPauseMs = 300;

struct MatchOption {
    const char* text;
    records::MatchKind kind;
};

// The list offers matches in this order. The three text matches suit any column, so "contains"
// always comes first and is what an unsuitable choice falls back to.
constexpr MatchOption kMatches[] = {
    {"contains", records::MatchKind::Contains},
    {"equals", records::MatchKind::Equals},
    {"starts with", records::MatchKind::StartsWith},
    {"=", records::MatchKind::Equal},
    {"<", records::MatchKind::Less},
    {">", records::MatchKind::Greater},
};

}  // namespace

FilterBar::FilterBar(const std::vector<const Column*>& columns, const QStringList& names,
                     QWidget* parent)
    : QWidget(parent),
      m_columns(columns),
      m_text(new QLineEdit),
      m_column(new QComboBox),
      m_match(new QComboBox),
      m_ignoreAccents(new QCheckBox(QStringLiteral("Ignore &accents"))),
      m_showDeleted(new QCheckBox(QStringLiteral("Show &deleted records"))),
      m_pause(new QTimer(this)),
      m_valueBox(new QWidget),
      m_valueRow(new QHBoxLayout(m_valueBox)) {
    setObjectName(QStringLiteral("filterBar"));
    setAccessibleName(QStringLiteral("Filter bar"));
    m_text->setObjectName(QStringLiteral("filter"));
    m_text->setAccessibleName(QStringLiteral("Filter"));
    m_text->setPlaceholderText(QStringLiteral("Filter (Ctrl+F)"));
    m_text->setClearButtonEnabled(true);
    m_column->setAccessibleName(QStringLiteral("Filter column"));
    m_match->setAccessibleName(QStringLiteral("Filter match"));
    m_column->addItem(QStringLiteral("All columns"));
    m_column->addItems(names);
    // Set before the signals are connected, so building the bar emits no filterChanged.
    m_showDeleted->setChecked(true);

    auto* label = new QLabel(QStringLiteral("&Filter:"));
    label->setBuddy(m_text);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* layout = new QHBoxLayout;
    rows->addLayout(layout);
    rows->addWidget(m_valueBox);
    m_valueRow->setContentsMargins(6, 0, 6, 4);
    m_valueBox->setAccessibleName(QStringLiteral("Value filters"));
    m_valueBox->hide();
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_column);
    layout->addWidget(m_match);
    layout->addWidget(m_ignoreAccents);
    layout->addWidget(m_showDeleted);
    OfferMatches();

    m_pause->setSingleShot(true);
    m_pause->setInterval(kTypingPauseMs);
    connect(m_pause, &QTimer::timeout, this, &FilterBar::filterChanged);
    // Each change of the text restarts the single-shot timer, so fast typing gives one
    // filterChanged, 300 ms after the last change.
    connect(m_text, &QLineEdit::textChanged, m_pause, qOverload<>(&QTimer::start));
    // For changes that should not wait. Stopping the timer first keeps a pending pause from
    // announcing the same change a second time.
    const auto now = [this] {
        m_pause->stop();
        emit filterChanged();
    };
    connect(m_text, &QLineEdit::returnPressed, this, [this, now] {
        now();
        emit recordsWanted();
    });
    m_text->installEventFilter(this);
    // The matches are refilled before the change is told, so that Conditions reads one that suits
    // the new column. With no text typed the column affects no condition, and nothing is told.
    connect(m_column, &QComboBox::currentIndexChanged, this, [this, now] {
        OfferMatches();
        if (!m_text->text().isEmpty()) {
            now();
        }
    });
    // activated ignores changes made by code, so the refill in OfferMatches does not count as a
    // choice by the user.
    connect(m_match, &QComboBox::activated, this, [this, now] {
        if (!m_text->text().isEmpty()) {
            now();
        }
    });
    connect(m_ignoreAccents, &QCheckBox::toggled, this, [this, now] {
        if (!m_text->text().isEmpty()) {
            now();
        }
    });
    // Unlike the choices above, this one counts without any text, since it is not part of a
    // condition.
    connect(m_showDeleted, &QCheckBox::toggled, this, now);
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        // Down in the text field moves on to the records. Returning true keeps the key from the
        // field itself.
        emit recordsWanted();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The ordering matches only for a number or date column.
void FilterBar::OfferMatches() {
    // Entry 0 is "All columns", so entry 3 stands for m_columns[2]. Entry 0, and the -1 of a list
    // being refilled, give no column, and then only the text matches are offered.
    const int chosen = m_column->currentIndex() - 1;
    const Column* column = chosen >= 0 ? m_columns[static_cast<std::size_t>(chosen)] : nullptr;
    const QString before = m_match->currentText();
    m_match->clear();
    for (const MatchOption& match : kMatches) {
        const bool text = match.kind == records::MatchKind::Contains ||
                          match.kind == records::MatchKind::Equals ||
                          match.kind == records::MatchKind::StartsWith;
        if (text || (column && records::KindSuitsColumn(match.kind, *column))) {
            m_match->addItem(QString::fromLatin1(match.text), static_cast<int>(match.kind));
        }
    }
    // The former choice is kept by its text if it is still offered. With "<" chosen, a move to
    // "All columns" finds no such entry and falls back to the first, "contains".
    const int kept = m_match->findText(before);
    m_match->setCurrentIndex(kept >= 0 ? kept : 0);
}

// The typed condition comes first, if there is any text, then the value filters in the order they
// were added. A null column in the typed condition stands for all columns.
std::vector<records::Condition> FilterBar::Conditions() const {
    std::vector<records::Condition> conditions;
    if (!m_text->text().isEmpty()) {
        records::Condition condition;
        const int chosen = m_column->currentIndex() - 1;
        condition.column = chosen >= 0 ? m_columns[static_cast<std::size_t>(chosen)] : nullptr;
        condition.kind = static_cast<records::MatchKind>(m_match->currentData().toInt());
        condition.value = m_text->text().toStdString();
        condition.ignoreAccents = m_ignoreAccents->isChecked();
        conditions.push_back(std::move(condition));
    }
    for (const ValueFilter& filter : m_valueFilters) {
        conditions.push_back(filter.condition);
    }
    return conditions;
}

// A column holds one value filter at most: a new one replaces the old and goes to the end of the
// row. The old one is removed before the condition is moved from, as the comparison still needs
// its column.
void FilterBar::AddValueFilter(records::Condition condition, const QString& said) {
    m_valueFilters.erase(std::remove_if(m_valueFilters.begin(), m_valueFilters.end(),
                                        [&condition](const ValueFilter& filter) {
                                            return filter.condition.column == condition.column;
                                        }),
                         m_valueFilters.end());
    m_valueFilters.push_back({std::move(condition), said});
    ShowValueFilters();
    emit filterChanged();
}

QStringList FilterBar::ValueFilters() const {
    QStringList said;
    for (const ValueFilter& filter : m_valueFilters) {
        said << filter.said;
    }
    return said;
}

// The number must be that of a filter now in the list, as it is not checked.
void FilterBar::RemoveValueFilter(int filter) {
    m_valueFilters.erase(m_valueFilters.begin() + filter);
    ShowValueFilters();
    emit filterChanged();
}

void FilterBar::RemoveValueFilterOf(const Column& column) {
    for (int i = 0; i < static_cast<int>(m_valueFilters.size()); ++i) {
        if (m_valueFilters[static_cast<std::size_t>(i)].condition.column == &column) {
            RemoveValueFilter(i);
            // Stopping at the first match is enough, since AddValueFilter keeps one filter per
            // column; the removal has also shifted the list being walked.
            return;
        }
    }
}

// The pointer leads into m_valueFilters and holds only until a filter is added or removed.
const records::Condition* FilterBar::ValueFilterOf(const Column& column) const {
    for (const ValueFilter& filter : m_valueFilters) {
        if (filter.condition.column == &column) {
            return &filter.condition;
        }
    }
    return nullptr;
}

// Moves the filters to the columns of another reading of the table by their place: a filter on the
// old m_columns[2] gets columns[2]. The new list must therefore have the same columns in the same
// order, and m_columns may be replaced only after the loop. No signal is emitted.
void FilterBar::UseColumns(const std::vector<const Column*>& columns) {
    for (ValueFilter& filter : m_valueFilters) {
        const auto at = std::find(m_columns.begin(), m_columns.end(), filter.condition.column);
        filter.condition.column = columns[static_cast<std::size_t>(at - m_columns.begin())];
    }
    m_columns = columns;
}

// Nothing is told: the window shows the new table as it is.
void FilterBar::Reset(const std::vector<const Column*>& columns, const QStringList& names) {
    {
        // This silences the bar's own signals, not those of its fields, so their handlers still
        // run. Refilling the column list calls OfferMatches, which is why m_columns is replaced
        // first.
        const QSignalBlocker quiet(this);
        m_columns = columns;
        m_valueFilters.clear();
        ShowValueFilters();
        m_text->clear();
        m_column->clear();
        m_column->addItem(QStringLiteral("All columns"));
        m_column->addItems(names);
        m_ignoreAccents->setChecked(false);
        m_showDeleted->setChecked(true);
    }
    // Clearing the text may have started the typing pause, which would emit filterChanged once the
    // blocker is gone.
    m_pause->stop();
}

void FilterBar::ShowValueFilters() {
    // takeAt hands the item over, so both it and its widget are deleted here. The stretch at the
    // end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_valueRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The buttons are made anew after each change because each remembers its filter's number: once
    // filter 0 is removed, the former filter 1 has to answer to 0.
    for (int i = 0; i < static_cast<int>(m_valueFilters.size()); ++i) {
        auto* button = new QToolButton;
        button->setText(m_valueFilters[static_cast<std::size_t>(i)].said +
                        QStringLiteral("  \u2715"));
        button->setAccessibleName(QStringLiteral("Remove the filter ") +
                                  m_valueFilters[static_cast<std::size_t>(i)].said);
        button->setToolTip(QStringLiteral("Remove this filter"));
        button->setAutoRaise(true);
        // Removed later: the click that removes it is still being handled.
        connect(button, &QToolButton::clicked, this, [this, i] {
            QMetaObject::invokeMethod(
                this, [this, i] { RemoveValueFilter(i); }, Qt::QueuedConnection);
        });
        m_valueRow->addWidget(button);
    }
    // The stretch takes up the spare width, which keeps the buttons together at the start of the
    // row.
    m_valueRow->addStretch(1);
    m_valueBox->setVisible(!m_valueFilters.empty());
}

bool FilterBar::ShowsDeleted() const {
    return m_showDeleted->isChecked();
}

}  // namespace tabulon::browse
