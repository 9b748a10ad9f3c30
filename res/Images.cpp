#include "Images.h"

#include <QColor>
#include <QImage>

#include "Toolbar.h"

// Made by rcc from tabulon.qrc. The resources of a static library are
// registered by hand; this file is linked into every program that shows a
// picture of ours.
int qInitResources_tabulon();

namespace {

[[maybe_unused]] const int g_resourcesRegistered = qInitResources_tabulon();

}  // namespace

namespace tabulon::res {

namespace {

const QColor kButtonFace(0xC0, 0xC0, 0xC0);

}  // namespace

QPixmap ToolbarImage(int index) {
    static const QImage strip =
        QImage(QStringLiteral(":/images/toolbar.png")).convertToFormat(QImage::Format_ARGB32);
    QImage image =
        strip.copy(index * kToolbarImageWidth, 0, kToolbarImageWidth, kToolbarImageHeight);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == kButtonFace) {
                image.setPixelColor(x, y, Qt::transparent);
            }
        }
    }
    return QPixmap::fromImage(image);
}

QIcon ApplicationIcon() {
    return QIcon(QStringLiteral(":/images/tabulon.png"));
}

}  // namespace tabulon::res
