/*
 * Answers tooltip events of tool buttons that have a default action, using the text for the id in
 * the action's data. Such events are taken even when the text is empty, which keeps Qt's own
 * tooltip away.
 */
#include "CommandToolTips.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

#include "res/StringTable.h"

namespace tabulon::platform {

bool CommandToolTips::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (event->type() != QEvent::ToolTip || !button || !button->defaultAction()) {
        return false;
    }
    const QString text = res::ToolTipText(button->defaultAction()->data().toUInt());
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, button);
    }
    return true;
}

}  // namespace tabulon::platform
