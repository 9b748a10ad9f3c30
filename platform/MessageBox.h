#pragma once

#include <functional>

class QString;
class QWidget;

namespace tabulon::platform {

// Every report to the user: a modal box owned by the main window, with the
// caption "Tabulon", the warning icon and an OK button only.
void ShowMessageBox(const QString& text);
// The same box owned by owner, such as a dialog refusing its input: it stays
// over the dialog and the dialog stays open behind it.
void ShowMessageBox(const QString& text, QWidget* owner);

// Tests see the messages instead of boxes; an empty recorder restores the boxes.
using MessageRecorder = std::function<void(const QString& text)>;
void SetMessageRecorder(MessageRecorder recorder);

}  // namespace tabulon::platform
