/*
 * Paints a border over a widget while that widget or one inside it has the focus, keeping its own
 * size in step with the widget's and repainting whenever the application's focus moves.
 */
#include "FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace tabulon::browse {

namespace {

constexpr int kWidth = 2;

}  // namespace

FocusMark::FocusMark(QWidget& target) : QFocusFrame(&target), m_target(target) {
    setGeometry(target.rect());
    target.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        raise();
        update();
    });
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_target && event->type() == QEvent::Resize) {
        setGeometry(m_target.rect());
    }
    return QFocusFrame::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent*) {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !(focus == &m_target || m_target.isAncestorOf(focus))) {
        return;
    }
    QPainter painter(this);
    // Clipped to the ring: over a widget of 100 by 50 pixels, the inner 96 by 46 stay untouched.
    painter.setClipRegion(
        QRegion(rect()).subtracted(QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth))));
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
}

}  // namespace tabulon::browse
