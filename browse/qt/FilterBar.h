#pragma once

#include <QWidget>
#include <vector>

#include "records/RowFilter.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QTimer;

namespace tabulon::browse {

// The bar above the records that says which rows to show: a text, the column
// to look in (all of them, or one), how to match, whether accents count, and
// whether deleted records are shown, and below them the value filters in
// force, each a button that removes it. It tells of a change once typing
// pauses, at once on Enter or another choice. Enter and Down in the text
// hand the keyboard on to the records.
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

    // What the bar asks for: the text's condition, none while it is empty,
    // then the value filters.
    std::vector<records::Condition> Conditions() const;
    // An in or not-in condition, in place of the one its column had; said
    // so on its button.
    void AddValueFilter(records::Condition condition, const QString& said);
    // What the value filters' buttons say, in the order they were added.
    QStringList ValueFilters() const;
    // Removes the value filter a button says, as a click on it does.
    void RemoveValueFilter(int filter);
    // Removes the column's value filter, if it has one.
    void RemoveValueFilterOf(const Column& column);
    // The column's value filter, none where it has none.
    const records::Condition* ValueFilterOf(const Column& column) const;
    bool ShowsDeleted() const;
    // The table read again, its columns the same: the filters in force
    // stay, over the columns of the new reading.
    void UseColumns(const std::vector<const Column*>& columns);
    // Another table: no filter, as the bar opens, over its columns.
    void Reset(const std::vector<const Column*>& columns, const QStringList& names);

signals:
    void filterChanged();
    void recordsWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OfferMatches();

    struct ValueFilter {
        records::Condition condition;
        QString said;
    };
    void ShowValueFilters();

    std::vector<const Column*> m_columns;
    std::vector<ValueFilter> m_valueFilters;
    QLineEdit* m_text;
    QComboBox* m_column;
    QComboBox* m_match;
    QCheckBox* m_ignoreAccents;
    QCheckBox* m_showDeleted;
    QTimer* m_pause;
    QWidget* m_valueBox;
    QHBoxLayout* m_valueRow;
};

}  // namespace tabulon::browse
