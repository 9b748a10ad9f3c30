#pragma once

class QWidget;

namespace tabulon::platform {

// The program's main window: the owner of message boxes and of dialogs made
// without a parent, so they are modal to it and centred on it.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();
// parent itself, or the main window when parent is none.
QWidget* OwnerWindow(QWidget* parent);

}  // namespace tabulon::platform
