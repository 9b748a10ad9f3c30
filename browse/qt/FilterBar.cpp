#include "FilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace tabulon::browse {

namespace {

constexpr int kTypingPauseMs = 300;

struct MatchOption {
    const char* text;
    records::MatchKind kind;
};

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
      m_pause(new QTimer(this)) {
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
    m_showDeleted->setChecked(true);

    auto* label = new QLabel(QStringLiteral("&Filter:"));
    label->setBuddy(m_text);
    auto* layout = new QHBoxLayout(this);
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
    connect(m_text, &QLineEdit::textChanged, m_pause, qOverload<>(&QTimer::start));
    const auto now = [this] {
        m_pause->stop();
        emit filterChanged();
    };
    connect(m_text, &QLineEdit::returnPressed, this, [this, now] {
        now();
        emit recordsWanted();
    });
    m_text->installEventFilter(this);
    connect(m_column, &QComboBox::currentIndexChanged, this, [this, now] {
        OfferMatches();
        if (!m_text->text().isEmpty()) {
            now();
        }
    });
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
    connect(m_showDeleted, &QCheckBox::toggled, this, now);
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        emit recordsWanted();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The ordering matches only for a number or date column.
void FilterBar::OfferMatches() {
    const int chosen = m_column->currentIndex() - 1;
    const Column* column = chosen >= 0 ? m_columns[static_cast<std::size_t>(chosen)] : nullptr;
    const QString before = m_match->currentText();
    m_match->clear();
    for (const MatchOption& match : kMatches) {
        const bool text = match.kind == records::MatchKind::Contains || match.kind == records::MatchKind::Equals ||
                          match.kind == records::MatchKind::StartsWith;
        if (text || (column && records::KindSuitsColumn(match.kind, *column))) {
            m_match->addItem(QString::fromLatin1(match.text), static_cast<int>(match.kind));
        }
    }
    const int kept = m_match->findText(before);
    m_match->setCurrentIndex(kept >= 0 ? kept : 0);
}

std::vector<records::Condition> FilterBar::Conditions() const {
    if (m_text->text().isEmpty()) {
        return {};
    }
    records::Condition condition;
    const int chosen = m_column->currentIndex() - 1;
    condition.column = chosen >= 0 ? m_columns[static_cast<std::size_t>(chosen)] : nullptr;
    condition.kind = static_cast<records::MatchKind>(m_match->currentData().toInt());
    condition.value = m_text->text().toStdString();
    condition.ignoreAccents = m_ignoreAccents->isChecked();
    return {condition};
}

bool FilterBar::ShowsDeleted() const {
    return m_showDeleted->isChecked();
}

}  // namespace tabulon::browse
