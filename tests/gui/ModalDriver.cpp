/*
 * Polls from a zero-interval timer, which keeps firing in a blocking dialog's own event loop, and
 * stops it first so that act runs once.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tabulon::test {

void WhenModalShows(std::function<void(QWidget* modal)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start(0);
}

}  // namespace tabulon::test
