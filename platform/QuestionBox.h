#pragma once

#include <functional>

class QString;
class QWidget;

namespace tabulon::platform {

// A question that needs the user's word before something is lost: a modal box
// owned by owner (the main window when none), with the caption "Tabulon", the
// question icon and the buttons Yes and No. No is the default, so Enter
// keeps what is there. True when the user answered Yes.
bool AskYesNo(const QString& text, QWidget* owner = nullptr);

// Whether a new file may go to path: yes where no file is there, else the
// user's answer to whether the one there is to be replaced.
bool MayReplaceFile(const QString& path, QWidget* owner);

// Tests answer the questions themselves; an empty stub restores the boxes.
using QuestionStub = std::function<bool(const QString& text)>;
void SetQuestionStub(QuestionStub stub);

}  // namespace tabulon::platform
