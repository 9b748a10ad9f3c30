#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "records/RowFilter.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tabulon::browse {

// A value of the checklist: as shown, how many records hold it, the member
// that names it, and whether it is checked at first.
struct ChecklistValue {
    QString label;
    std::int64_t count = 0;
    records::Member member;
    bool checked = true;
};

// The values of the column that contain a text, none when the search is
// cancelled.
using ValueSearch = std::function<std::optional<std::vector<ChecklistValue>>(const QString& text)>;

// Filter to Values: a column's values with their counts, each checked to be
// shown, a search that narrows the list, Select All and Select None (of the
// values the search leaves). Where only the most frequent are listed, Search
// All Values lists those of all the column's values that contain the search.
class ValueChecklist : public QDialog {
    Q_OBJECT

public:
    // every: whether the values are all the column holds, not only its most
    // frequent; searchAll looks over the rest where they are not. othersShown:
    // whether the values not listed are to be shown (as a not-in filter in
    // force shows them) or left out.
    ValueChecklist(const QString& column, std::vector<ChecklistValue> values, bool every,
                   bool othersShown, ValueSearch searchAll, QWidget* parent = nullptr);

    QLineEdit* Search() const { return m_search; }
    QListWidget* List() const { return m_list; }
    QPushButton* SearchAll() const { return m_searchAll; }
    void CheckShown(bool checked);

    // The members checked and those not, whether the two are every value of
    // the column between them, and else whether the values not listed are to
    // be shown.
    struct Chosen {
        std::vector<records::Member> in, notIn;
        bool every = false;
        bool othersShown = false;
    };
    Chosen Choice() const;

private:
    void List(std::vector<ChecklistValue> values);
    void Narrow(const QString& search);
    void ShowHeading();

    QString m_column;
    std::vector<ChecklistValue> m_values;
    bool m_every;
    bool m_othersShown;
    // The values listed are a search's over all of them.
    bool m_searched = false;
    ValueSearch m_searchAllValues;
    QLineEdit* m_search;
    QLabel* m_heading;
    QListWidget* m_list;
    QPushButton* m_searchAll;
};

}  // namespace tabulon::browse
