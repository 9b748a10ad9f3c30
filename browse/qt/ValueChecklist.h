#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QLineEdit;
class QListWidget;

namespace tabulon::browse {

// A value of the checklist: as shown, and how many records hold it.
struct ChecklistValue {
    QString label;
    std::int64_t count = 0;
};

// Filter to Values: a column's values with their counts, each checked to be
// shown, a search that narrows the list, Select All and Select None (of the
// values the search leaves).
class ValueChecklist : public QDialog {
    Q_OBJECT

public:
    // every: whether the values are all the column holds, not only its most
    // frequent.
    ValueChecklist(const QString& column, const std::vector<ChecklistValue>& values, bool every,
                   QWidget* parent = nullptr);

    QLineEdit* Search() const { return m_search; }
    QListWidget* List() const { return m_list; }
    // Of each value, in the order given, whether it is checked.
    std::vector<bool> Checked() const;
    void CheckShown(bool checked);

private:
    void Narrow(const QString& search);

    QLineEdit* m_search;
    QListWidget* m_list;
};

}  // namespace tabulon::browse
