#pragma once

#include <QWidget>
#include <vector>

#include "records/RowFilter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimer;

namespace tabulon::browse {

// The bar above the records that says which rows to show: a text, the column
// to look in (all of them, or one), how to match, whether accents count, and
// whether deleted records are shown. It tells of a change once typing pauses,
// at once on Enter or another choice. Enter and Down in the text hand the
// keyboard on to the records.
class FilterBar : public QWidget {
    Q_OBJECT

public:
    // columns: the shown columns, in field order, with their names as shown.
    FilterBar(const std::vector<const Column*>& columns, const QStringList& names,
              QWidget* parent = nullptr);

    QLineEdit* TextBox() const { return m_text; }
    QComboBox* ColumnChoice() const { return m_column; }
    QComboBox* MatchChoice() const { return m_match; }
    QCheckBox* IgnoreAccents() const { return m_ignoreAccents; }
    QCheckBox* ShowDeleted() const { return m_showDeleted; }

    // What the bar asks for: no condition while the text is empty.
    std::vector<records::Condition> Conditions() const;
    bool ShowsDeleted() const;

signals:
    void filterChanged();
    void recordsWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OfferMatches();

    std::vector<const Column*> m_columns;
    QLineEdit* m_text;
    QComboBox* m_column;
    QComboBox* m_match;
    QCheckBox* m_ignoreAccents;
    QCheckBox* m_showDeleted;
    QTimer* m_pause;
};

}  // namespace tabulon::browse
