/*
 * Holds one pointer to the main window for the whole program; it is a QPointer, so it turns null
 * when that window is destroyed.
 */
#include "MainWindow.h"

#include <QPointer>
#include <QWidget>

namespace tabulon::platform {

namespace {

QPointer<QWidget>& MainWindowPointer() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

void SetMainWindow(QWidget* window) {
    MainWindowPointer() = window;
}

QWidget* MainWindow() {
    return MainWindowPointer();
}

QWidget* OwnerWindow(QWidget* parent) {
    return parent ? parent : MainWindow();
}

}  // namespace tabulon::platform
