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

ValueChecklist::ValueChecklist(const QString& column, const std::vector<ChecklistValue>& values,
                               bool every, QWidget* parent)
    : QDialog(parent), m_search(new QLineEdit), m_list(new QListWidget) {
    setWindowTitle(QStringLiteral("Filter to Values"));
    setAccessibleName(QStringLiteral("Filter to values"));
    m_search->setAccessibleName(QStringLiteral("Search the values"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_list->setAccessibleName(QStringLiteral("Values of %1").arg(column));
    for (const ChecklistValue& value : values) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (%2)").arg(value.label, Count(value.count)), m_list);
        item->setData(Qt::UserRole, value.label);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto* heading = new QLabel(
        every ? QStringLiteral("Show the rows whose %1 is &checked:").arg(column)
              : QStringLiteral("Show the rows whose %1 is &checked (the %2 most frequent values "
                               "are listed; the others are not shown):")
                    .arg(column, Count(static_cast<std::int64_t>(values.size()))));
    heading->setWordWrap(true);
    heading->setBuddy(m_list);
    auto* all = new QPushButton(QStringLiteral("Select &All"));
    auto* none = new QPushButton(QStringLiteral("Select &None"));
    connect(all, &QPushButton::clicked, this, [this] { CheckShown(true); });
    connect(none, &QPushButton::clicked, this, [this] { CheckShown(false); });
    connect(m_search, &QLineEdit::textChanged, this, &ValueChecklist::Narrow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* choices = new QHBoxLayout;
    choices->addWidget(all);
    choices->addWidget(none);
    choices->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(heading);
    layout->addWidget(m_list, 1);
    layout->addLayout(choices);
    layout->addWidget(buttons);
    resize(360, 420);
}

std::vector<bool> ValueChecklist::Checked() const {
    std::vector<bool> checked;
    for (int row = 0; row < m_list->count(); ++row) {
        checked.push_back(m_list->item(row)->checkState() == Qt::Checked);
    }
    return checked;
}

void ValueChecklist::CheckShown(bool checked) {
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->item(row)->isHidden()) {
            m_list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void ValueChecklist::Narrow(const QString& search) {
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        item->setHidden(!item->data(Qt::UserRole).toString().contains(search, Qt::CaseInsensitive));
    }
}

}  // namespace tabulon::browse
