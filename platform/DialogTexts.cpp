#include "DialogTexts.h"

#include <QDialog>
#include <QLabel>
#include <algorithm>

#include "SystemFont.h"

namespace tabulon::platform {

namespace {

constexpr int kRightMargin = 11;

}  // namespace

void FitStaticTexts(QDialog& dialog) {
    dialog.setFont(SystemFont());
    int right = dialog.width();
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue;
        }
        const QSize needed = label->sizeHint();
        label->resize(std::max(label->width(), needed.width()),
                      std::max(label->height(), needed.height()));
        right = std::max(right, label->geometry().right() + 1 + kRightMargin);
    }
    dialog.setFixedSize(right, dialog.height());
}

}  // namespace tabulon::platform
