#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "records/ColumnProfile.h"
#include "records/RowFilter.h"

class QComboBox;
class QFormLayout;
class QLabel;

namespace tabulon::browse {

class Histogram;
class ValueChart;

// What the profile of the current column says: its figures (≈ before every
// estimate), a histogram of a number or date column's values, and a bar chart
// of its most frequent values, a click or Enter on which asks for the view
// filtered to that value.
class ColumnProfilePane : public QWidget {
    Q_OBJECT

public:
    explicit ColumnProfilePane(QWidget* parent = nullptr);

    // The columns offered, as shown on screen, and the one profiled.
    void OfferColumns(const QStringList& names, int chosen);
    QComboBox& ColumnChoice() const { return *m_columnChoice; }

    // The profile of a column is being made: how far it has come.
    void ShowWorking(const QString& column, std::int64_t done, std::int64_t total);
    void ShowStopped();
    void ShowOutOfMemory();
    void ShowProfile(const records::ColumnProfile& profile, const TextDecoder& decoder);

    // A figure as shown, by its name as the profile's JSON names it
    // ("records", "nulls", "min", "mean", "span", ...); empty when not shown.
    QString Figure(const QString& name) const;
    ValueChart& Chart() const { return *m_chart; }
    Histogram& Bins() const { return *m_histogram; }
    QLabel& Status() const { return *m_status; }

signals:
    // The column chosen among those offered, by its place in their list.
    void columnChosen(int offered);
    // Rows wanted: those whose value of the column is the member's.
    void valueChosen(const Column* column, const records::Member& member);

private:
    void AddFigure(const QString& name, const QString& heading, const QString& value);
    void ShowHistogram(const records::ColumnProfile& profile, const TextDecoder& decoder);

    QComboBox* m_columnChoice;
    QLabel* m_heading;
    QLabel* m_status;
    QWidget* m_figuresBox;
    QFormLayout* m_figures;
    QLabel* m_histogramHeading;
    Histogram* m_histogram;
    ValueChart* m_chart;
    const Column* m_column = nullptr;
    // The member each bar stands for, none where no member names it.
    std::vector<std::optional<records::Member>> m_members;
};

}  // namespace tabulon::browse
