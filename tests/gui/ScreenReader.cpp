#include "ScreenReader.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <gtest/gtest.h>

#include <QAccessible>

namespace tabulon::test {

void SetScreenReaderActive(bool active) {
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(accessibility, nullptr);
    accessibility->setActive(active);
    QAccessible::setActive(active);
    ASSERT_EQ(QAccessible::isActive(), active);
}

}  // namespace tabulon::test
