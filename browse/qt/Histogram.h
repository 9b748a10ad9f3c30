#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace tabulon::browse {

// A range of values and how many records hold one in it.
struct HistogramBin {
    QString from, to;  // as shown
    std::int64_t count = 0;
};

// Bins drawn upright side by side, in the palette's colours, with the range's
// ends beneath. Left, Right, Home and End move the current bin, which
// assistive technology reads as the chart's description.
class Histogram : public QWidget {
    Q_OBJECT

public:
    explicit Histogram(QWidget* parent = nullptr);

    void ShowBins(std::vector<HistogramBin> bins);
    const std::vector<HistogramBin>& Bins() const { return m_bins; }
    // A bin as read out: "10.5 to 20: 3 records".
    QString BinText(int bin) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetCurrentBin(int bin);

    std::vector<HistogramBin> m_bins;
    int m_current = -1;
};

}  // namespace tabulon::browse
