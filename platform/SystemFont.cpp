/*
 * Builds the interface font from families in order of preference; the style hint guides Qt's
 * choice when none of them is installed.
 */
#include "SystemFont.h"

#include <QStringList>

namespace tabulon::platform {

namespace {

constexpr int kPixelHeight = 11;

}  // namespace

QFont SystemFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels, unlike points, do not grow with the screen's logical DPI.
    font.setPixelSize(kPixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace tabulon::platform
