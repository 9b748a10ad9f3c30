#pragma once

#include <functional>

class QString;

namespace tabulon::platform {

// Every report to the user: a modal box owned by the main window, with the
// caption "Tabulon", the warning icon and an OK button only.
void ShowMessageBox(const QString& text);

// Tests see the messages instead of boxes; an empty recorder restores the boxes.
using MessageRecorder = std::function<void(const QString& text)>;
void SetMessageRecorder(MessageRecorder recorder);

}  // namespace tabulon::platform
