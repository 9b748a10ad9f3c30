#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace tabulon::browse {

// A bar of a chart: what it stands for, how many records, and whether
// choosing it means anything (a value the view can be filtered to).
struct ChartBar {
    QString label;
    std::int64_t count = 0;
    bool choosable = true;
};

// Bars drawn across, one a line, longest for the largest count, each with
// its count and its share of a whole, in the palette's colours so that they
// read in light and dark themes alike. As a list: Up, Down, Home, End and
// Page Up/Down move the current bar, Enter or Space (or a click) chooses it.
// Assistive technology reads the chart's name and the current bar as its
// description.
class ValueChart : public QWidget {
    Q_OBJECT

public:
    explicit ValueChart(const QString& name, QWidget* parent = nullptr);

    // of is the whole the shares are of; estimated marks every count with ≈.
    void ShowBars(std::vector<ChartBar> bars, std::int64_t of, bool estimated);
    const std::vector<ChartBar>& Bars() const { return m_bars; }
    int CurrentBar() const { return m_current; }
    void SetCurrentBar(int bar);
    // A bar as read out: "Oslo: 120 records, 12.0%".
    QString BarText(int bar) const;
    // The area a bar takes, for clicks and for keeping it in view.
    QRect BarRect(int bar) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void barChosen(int bar);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int LineHeight() const;
    int BarAt(const QPoint& point) const;
    void Choose(int bar);
    QString CountText(int bar) const;
    // Measures the widest label and count, once for all the paints.
    void MeasureBars();

    std::vector<ChartBar> m_bars;
    std::int64_t m_of = 0;
    bool m_estimated = false;
    int m_current = -1;
    int m_labelWidth = 0, m_countWidth = 0;
};

}  // namespace tabulon::browse
