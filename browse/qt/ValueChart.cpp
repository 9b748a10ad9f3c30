/*
 * Draws labelled horizontal bars as a list with one current bar, moved and chosen by key or click.
 * ShowBars replaces the data, measures its texts and makes the first bar current; painting, clicks
 * and scrolling then share the line geometry of LineHeight and BarRect. Every move of the current
 * bar goes through SetCurrentBar, which also tells assistive technology, while Choose alone emits
 * barChosen.
 */
#include "ValueChart.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>

#include "RowsTarget.h"

namespace tabulon::browse {

namespace {

constexpr int kMargin = 4;
// Of the width, what the labels take at most; the bars have the rest.
constexpr int kLabelPercent = 40;

}  // namespace

ValueChart::ValueChart(const QString& name, QWidget* parent) : QWidget(parent) {
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    // The height is fixed to the size hint, so many bars make the widget tall and a scroll area
    // around it scrolls instead of squeezing the lines.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ValueChart::ShowBars(std::vector<ChartBar> bars, std::int64_t of, bool estimated) {
    m_bars = std::move(bars);
    m_of = of;
    m_estimated = estimated;
    // With the current bar forgotten first, SetCurrentBar(0) does not return early when bar 0 was
    // current before, and the new bar's text is announced. Measuring comes after m_of and
    // m_estimated are set, since CountText reads both.
    m_current = -1;
    MeasureBars();
    SetCurrentBar(m_bars.empty() ? -1 : 0);
    updateGeometry();
    adjustSize();
    update();
}

int ValueChart::LineHeight() const {
    // The six extra pixels are the gaps paintEvent leaves, three above and three below each filled
    // bar.
    return fontMetrics().height() + 6;
}

QSize ValueChart::sizeHint() const {
    // An empty chart still takes one line, for its "No values" text.
    return {240, kMargin * 2 + LineHeight() * std::max<int>(1, static_cast<int>(m_bars.size()))};
}

QSize ValueChart::minimumSizeHint() const {
    return {120, sizeHint().height()};
}

QRect ValueChart::BarRect(int bar) const {
    return {0, kMargin + bar * LineHeight(), width(), LineHeight()};
}

int ValueChart::BarAt(const QPoint& point) const {
    const int bar = (point.y() - kMargin) / LineHeight();
    // Division rounds towards zero, so with 20-pixel lines a point at y 2 gives (2 - 4) / 20 = 0;
    // the test against kMargin keeps the top margin from counting as bar 0.
    return point.y() >= kMargin && bar < static_cast<int>(m_bars.size()) ? bar : -1;
}

QString ValueChart::CountText(int bar) const {
    const ChartBar& shown = m_bars[static_cast<std::size_t>(bar)];
    // A whole of zero gives a share of 0.0 rather than a division by zero. A count of 120 of 1000
    // reads "120 (12.0%)".
    const double share = m_of ? 100.0 * static_cast<double>(shown.count) / m_of : 0.0;
    return (m_estimated ? QStringLiteral("\u2248") : QString()) +
           QStringLiteral("%1 (%2%)").arg(Count(shown.count)).arg(share, 0, 'f', 1);
}

QString ValueChart::BarText(int bar) const {
    const ChartBar& shown = m_bars[static_cast<std::size_t>(bar)];
    const double share = m_of ? 100.0 * static_cast<double>(shown.count) / m_of : 0.0;
    return QStringLiteral("%1: %2%3 records, %4%")
        .arg(shown.label, m_estimated ? QStringLiteral("about ") : QString(), Count(shown.count))
        .arg(share, 0, 'f', 1);
}

// bar must be -1 or an index into m_bars: it is not checked here, and the key and mouse handlers
// pass only indexes in range.
void ValueChart::SetCurrentBar(int bar) {
    if (bar == m_current) {
        return;
    }
    m_current = bar;
    setAccessibleDescription(bar >= 0 ? BarText(bar) : QStringLiteral("No values"));
    // The event goes out after the description is set, so a reader that asks on hearing it gets
    // the new text.
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    // Within a scroll area, the current bar stays in view.
    if (bar >= 0 && parentWidget()) {
        // A scroll area holds its widget inside a viewport, so the area is the parent's parent.
        // The margin of one line height around the bar's centre shows the whole bar and half a
        // line on either side.
        if (auto* area = qobject_cast<QScrollArea*>(parentWidget()->parentWidget())) {
            const QRect rect = BarRect(bar);
            area->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height());
        }
    }
    update();
}

void ValueChart::Choose(int bar) {
    // A bar that is not choosable can still be current; choosing it does nothing, nor does Enter
    // in an empty chart, where the current bar is -1.
    if (bar >= 0 && m_bars[static_cast<std::size_t>(bar)].choosable) {
        emit barChosen(bar);
    }
}

void ValueChart::MeasureBars() {
    const QFontMetrics metrics = fontMetrics();
    m_labelWidth = 0;
    m_countWidth = 0;
    for (int bar = 0; bar < static_cast<int>(m_bars.size()); ++bar) {
        m_labelWidth = std::max(m_labelWidth, metrics.horizontalAdvance(m_bars[bar].label));
        m_countWidth = std::max(m_countWidth, metrics.horizontalAdvance(CountText(bar)));
    }
}

void ValueChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The widths are kept between paints, so a new font makes them stale.
        MeasureBars();
    }
    QWidget::changeEvent(event);
}

// Of a thousand bars a scroll area shows some: only those are drawn.
void ValueChart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.base());
    if (m_bars.empty()) {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                         Qt::AlignLeft | Qt::AlignTop, QStringLiteral("No values"));
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const int labelWidth = std::min(m_labelWidth, width() * kLabelPercent / 100);
    const int countWidth = m_countWidth;
    const int barsLeft = kMargin + labelWidth + kMargin;
    // In a width of 400, a label measuring 200 is cut to 160 and the bars start at 168; with
    // counts 80 wide, 400 - 168 - 80 - 8 leaves 144 for the longest bar. In a narrow widget the
    // width stays at least 1.
    const int barsWidth = std::max(width() - barsLeft - countWidth - 2 * kMargin, 1);
    const std::int64_t largest =
        std::max_element(m_bars.begin(), m_bars.end(), [](const ChartBar& a, const ChartBar& b) {
            return a.count < b.count;
        })->count;
    // With 20-pixel lines, a repaint from y 104 to 203 gives first 5 and end 10, so bars 5 to 9
    // are drawn.
    const int first = std::max(0, (event->rect().top() - kMargin) / LineHeight());
    const int end = std::min(static_cast<int>(m_bars.size()),
                             (event->rect().bottom() - kMargin) / LineHeight() + 1);
    for (int bar = first; bar < end; ++bar) {
        const QRect line = BarRect(bar);
        const ChartBar& shown = m_bars[static_cast<std::size_t>(bar)];
        const bool current = bar == m_current && hasFocus();
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(QRect(kMargin, line.top(), labelWidth, line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(shown.label, Qt::ElideRight, labelWidth));
        // Multiplying before dividing keeps the fraction in whole numbers: 30 of a largest 120
        // over 144 pixels is 36. When all counts are zero the length is 0, and the filled
        // rectangle below still gets one pixel.
        const int length = largest ? static_cast<int>(barsWidth * shown.count / largest) : 0;
        const QRect filled(barsLeft, line.top() + 3, std::max(length, 1), line.height() - 6);
        painter.fillRect(filled, current ? colours.highlight() : colours.color(QPalette::Mid));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(
            QRect(filled.right() + kMargin, line.top(), countWidth + kMargin, line.height()),
            Qt::AlignLeft | Qt::AlignVCenter, CountText(bar));
        if (current) {
            painter.setPen(QPen(colours.color(QPalette::Highlight), 1, Qt::DotLine));
            painter.drawRect(line.adjusted(1, 0, -2, -1));
        }
    }
}

void ValueChart::keyPressEvent(QKeyEvent* event) {
    const int last = static_cast<int>(m_bars.size()) - 1;
    // A page is the lines that fit the parent, which in a scroll area is the visible part: a
    // height of 205 with 20-pixel lines moves 10 bars.
    const int page = std::max(1, parentWidget() ? parentWidget()->height() / LineHeight() : 1);
    int next = m_current;
    switch (event->key()) {
        case Qt::Key_Up: next = m_current - 1; break;
        case Qt::Key_Down: next = m_current + 1; break;
        case Qt::Key_PageUp: next = m_current - page; break;
        case Qt::Key_PageDown: next = m_current + page; break;
        case Qt::Key_Home: next = 0; break;
        case Qt::Key_End: next = last; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: Choose(m_current); return;
        default: QWidget::keyPressEvent(event); return;
    }
    // Moves past an end stop there: Page Up by 10 from bar 3 gives -7, then 0. An empty chart is
    // skipped because clamp needs its low bound not above its high one.
    if (last >= 0) {
        SetCurrentBar(std::clamp(next, 0, last));
    }
}

void ValueChart::mousePressEvent(QMouseEvent* event) {
    const int bar = BarAt(event->position().toPoint());
    if (bar < 0 || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The bar becomes current before it is chosen, so whoever receives barChosen finds CurrentBar
    // already at it.
    SetCurrentBar(bar);
    Choose(bar);
}

}  // namespace tabulon::browse
