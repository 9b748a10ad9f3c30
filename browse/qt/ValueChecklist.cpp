/*
 * Shows a column's values as a checklist, narrows it by a search and hands back which values are
 * checked. Row i of m_list stands for m_values[i], and the other methods index one by the other,
 * so List replaces both together and rows are hidden, never sorted or removed singly. A search
 * over all values replaces the list and sets m_searched, which changes both the heading and what
 * Choice reports.
 */
#include "ValueChecklist.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "RowsTarget.h"

namespace tabulon::browse {

ValueChecklist::ValueChecklist(const QString& column, std::vector<ChecklistValue> values,
                               bool every, bool othersShown, ValueSearch searchAll, QWidget* parent)
    : QDialog(parent),
      m_column(column),
      m_every(every),
      m_othersShown(othersShown && !every),
      m_searchAllValues(std::move(searchAll)),
      m_search(new QLineEdit),
      m_heading(new QLabel),
      m_list(new QListWidget),
      m_searchAll(new QPushButton(QStringLiteral("Search All &Values"))) {
    setWindowTitle(QStringLiteral("Filter to Values"));
    setAccessibleName(QStringLiteral("Filter to values"));
    m_search->setAccessibleName(QStringLiteral("Search the values"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_list->setAccessibleName(QStringLiteral("Values of %1").arg(column));
    m_heading->setWordWrap(true);
    m_heading->setBuddy(m_list);
    // Push buttons in a dialog are auto-default, so Enter in the search field could press this
    // one; turned off here and on the two Select buttons, Enter is left to OK.
    m_searchAll->setAutoDefault(false);
    m_searchAll->setVisible(!every);
    m_searchAll->setEnabled(false);
    auto* all = new QPushButton(QStringLiteral("Select &All"));
    auto* none = new QPushButton(QStringLiteral("Select &None"));
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, [this] { CheckShown(true); });
    connect(none, &QPushButton::clicked, this, [this] { CheckShown(false); });
    connect(m_search, &QLineEdit::textChanged, this, &ValueChecklist::Narrow);
    connect(m_searchAll, &QPushButton::clicked, this, [this] {
        std::optional<std::vector<ChecklistValue>> found = m_searchAllValues(m_search->text());
        // A cancelled search gives none and leaves the list and its checks alone, whereas a search
        // that finds nothing gives an empty list, which is shown. m_searched is set before List
        // because the heading made there reads it, and it stays set from then on.
        if (found) {
            m_searched = true;
            List(std::move(*found));
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* search = new QHBoxLayout;
    search->addWidget(m_search, 1);
    search->addWidget(m_searchAll);
    auto* choices = new QHBoxLayout;
    choices->addWidget(all);
    choices->addWidget(none);
    choices->addStretch(1);
    // The widgets were made without parents; being laid out in the dialog's layout makes them its
    // children, which it deletes.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_heading);
    layout->addWidget(m_list, 1);
    layout->addLayout(choices);
    layout->addWidget(buttons);
    resize(380, 440);
    List(std::move(values));
}

void ValueChecklist::List(std::vector<ChecklistValue> values) {
    // Checks made on the old rows are dropped: each new row starts from its value's own checked
    // flag.
    m_values = std::move(values);
    m_list->clear();
    for (const ChecklistValue& value : m_values) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (%2)").arg(value.label, Count(value.count)), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(value.checked ? Qt::Checked : Qt::Unchecked);
    }
    ShowHeading();
    // New items start visible, so the search still typed is applied to them again.
    Narrow(m_search->text());
}

void ValueChecklist::ShowHeading() {
    const QString count = Count(static_cast<std::int64_t>(m_values.size()));
    m_heading->setText(
        m_searched ? QStringLiteral("Show the rows whose %1 is &checked, of the %2 values that "
                                    "contain \"%3\":")
                         .arg(m_column, count, m_search->text())
        : m_every ? QStringLiteral("Show the rows whose %1 is &checked:").arg(m_column)
        : m_othersShown
            ? QStringLiteral("Show the rows whose %1 is &checked (the %2 most frequent values "
                             "are listed, the others shown; Search All Values looks "
                             "among every value):")
                  .arg(m_column, count)
            : QStringLiteral("Show the rows whose %1 is &checked (the %2 most frequent values "
                             "are listed, the others left out; Search All Values looks "
                             "among every value):")
                  .arg(m_column, count));
}

ValueChecklist::Chosen ValueChecklist::Choice() const {
    Chosen chosen;
    // After a search the rows are only the values it found, so they can neither pass for the whole
    // column nor carry the earlier rule for values not listed.
    chosen.every = m_every && !m_searched;
    chosen.othersShown = m_othersShown && !m_searched;
    // Hidden rows count too, so narrowing never changes the result: of three values with the
    // second unchecked, in gets the first and third and notIn the second, whatever the search
    // shows.
    for (int row = 0; row < m_list->count(); ++row) {
        const records::Member& member = m_values[static_cast<std::size_t>(row)].member;
        (m_list->item(row)->checkState() == Qt::Checked ? chosen.in : chosen.notIn)
            .push_back(member);
    }
    return chosen;
}

void ValueChecklist::CheckShown(bool checked) {
    for (int row = 0; row < m_list->count(); ++row) {
        // Rows the search hides keep their checks: with "os" typed, Select None unchecks Oslo and
        // leaves Bergen as it was.
        if (!m_list->item(row)->isHidden()) {
            m_list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

// The values listed that contain the search.
void ValueChecklist::Narrow(const QString& search) {
    m_searchAll->setEnabled(!search.isEmpty());
    for (int row = 0; row < m_list->count(); ++row) {
        // The label is matched, not the item's text with its count, so "12" does not find "Oslo
        // (12)". An empty search is contained in every label and shows all rows again.
        m_list->item(row)->setHidden(
            !m_values[static_cast<std::size_t>(row)].label.contains(search, Qt::CaseInsensitive));
    }
}

}  // namespace tabulon::browse
