/*
 * Sets a dialog's font, then enlarges its labels to fit, widening group boxes and the dialog where
 * needed. The font must come first, because the size hints depend on it.
 */
#include "DialogTexts.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

#include "SystemFont.h"

namespace tabulon::platform {

namespace {

constexpr int kRightMargin = 11;
constexpr int kGroupMargin = 8;

}  // namespace

void FitStaticTexts(QDialog& dialog) {
    dialog.setFont(SystemFont());
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    int right = dialog.width();
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue;
        }
        const QSize needed = label->sizeHint();
        label->resize(std::max(label->width(), needed.width()),
                      std::max(label->height(), needed.height()));
        // A group framing the text keeps it inside, as it was drawn.
        for (QGroupBox* group : groups) {
            // Both positions are relative to the parent, so this finds groups that share the
            // label's parent.
            if (group->geometry().contains(label->pos())) {
                // QRect's right() is the last column inside, hence the + 1. A label ending at 119
                // in a group at x = 10 needs a width of 119 + 1 + 8 - 10 = 118.
                group->resize(std::max(group->width(),
                                       label->geometry().right() + 1 + kGroupMargin - group->x()),
                              group->height());
                right = std::max(right, group->geometry().right() + 1 + kRightMargin);
            }
        }
        right = std::max(right, label->geometry().right() + 1 + kRightMargin);
    }
    dialog.setFixedSize(right, dialog.height());
}

}  // namespace tabulon::platform
