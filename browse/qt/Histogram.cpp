/*
 * Draws a row of bars scaled to the largest count and lets the keyboard step through them.
 * ShowBins takes the bins and makes the first one current; the arrow keys, Home and End then go
 * through SetCurrentBin, which sets the accessible description and asks for a repaint. The text
 * painted for the current bin and the description both come from BinText, so what is seen and what
 * is read out agree.
 */
#include "Histogram.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "RowsTarget.h"

namespace tabulon::browse {

namespace {

constexpr int kMargin = 4;

}  // namespace

Histogram::Histogram(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Histogram"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Histogram::sizeHint() const {
    return {240, fontMetrics().height() * 6};
}

void Histogram::ShowBins(std::vector<HistogramBin> bins) {
    m_bins = std::move(bins);
    // Forgets the old bin first: were it already 0, SetCurrentBin(0) would return early and leave
    // the description of the former bins.
    m_current = -1;
    SetCurrentBin(m_bins.empty() ? -1 : 0);
    update();
}

QString Histogram::BinText(int bin) const {
    const HistogramBin& shown = m_bins[static_cast<std::size_t>(bin)];
    return QStringLiteral("%1 to %2: %3 records").arg(shown.from, shown.to, Count(shown.count));
}

void Histogram::SetCurrentBin(int bin) {
    if (bin == m_current) {
        return;
    }
    m_current = bin;
    setAccessibleDescription(bin >= 0 ? BinText(bin) : QString());
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    update();
}

void Histogram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.base());
    if (m_bins.empty()) {
        return;
    }
    const int textHeight = fontMetrics().height();
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin - textHeight);
    const std::int64_t largest = std::max_element(m_bins.begin(), m_bins.end(),
                                                  [](const HistogramBin& a, const HistogramBin& b) {
                                                      return a.count < b.count;
                                                  })
                                     ->count;
    const int count = static_cast<int>(m_bins.size());
    for (int bin = 0; bin < count; ++bin) {
        // Multiplied before dividing, so the rounding spreads over the bars: 232 pixels and 7 bins
        // start bars at 0, 33 and 66. A bar ends a pixel short of the next, but is at least one
        // pixel wide.
        const int left = area.left() + area.width() * bin / count;
        const int right = area.left() + area.width() * (bin + 1) / count - 1;
        // The largest count fills the height and the others scale to it: of 80 pixels, a count of
        // 3 against a largest of 12 gets 20. Where all counts are zero, the bars get no height
        // instead of a division by zero.
        const int height =
            largest ? static_cast<int>(area.height() * m_bins[static_cast<std::size_t>(bin)].count /
                                       largest)
                    : 0;
        const bool current = bin == m_current && hasFocus();
        painter.fillRect(QRect(left, area.bottom() - height + 1, std::max(right - left, 1), height),
                         current ? colours.highlight() : colours.color(QPalette::Mid));
    }
    painter.setPen(colours.color(QPalette::Text));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    const QRect labels(area.left(), area.bottom() + 1, area.width(), textHeight);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, m_bins.front().from);
    painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, m_bins.back().to);
    if (hasFocus() && m_current >= 0) {
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, BinText(m_current));
    }
}

void Histogram::keyPressEvent(QKeyEvent* event) {
    const int last = static_cast<int>(m_bins.size()) - 1;
    int next = m_current;
    switch (event->key()) {
        case Qt::Key_Left: next = m_current - 1; break;
        case Qt::Key_Right: next = m_current + 1; break;
        case Qt::Key_Home: next = 0; break;
        case Qt::Key_End: next = last; break;
        default: QWidget::keyPressEvent(event); return;
    }
    // Without bins last is -1, and clamp must not get an upper bound below its lower one. With
    // bins, Left on the first gives -1, which stays at 0.
    if (last >= 0) {
        SetCurrentBin(std::clamp(next, 0, last));
    }
}

}  // namespace tabulon::browse
