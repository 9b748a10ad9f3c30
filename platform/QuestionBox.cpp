/*
 * Asks yes-or-no questions in a modal box, or passes them to the stub when one is set. The
 * question about replacing a file takes the same way, so a stub answers it too.
 */
#include "QuestionBox.h"

#include <QFileInfo>
#include <QMessageBox>

#include "MainWindow.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace tabulon::platform {

namespace {

QuestionStub& Stub() {
    static QuestionStub stub;
    return stub;
}

}  // namespace

void SetQuestionStub(QuestionStub stub) {
    Stub() = std::move(stub);
}

bool AskYesNo(const QString& text, QWidget* owner) {
    if (Stub()) {
        return Stub()(text);
    }
    QMessageBox box(QMessageBox::Question, res::LoadString(res::IDS_APP_TITLE), text,
                    QMessageBox::Yes | QMessageBox::No, OwnerWindow(owner));
    box.setDefaultButton(QMessageBox::No);
    // A path in a question is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Any result but Yes counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

bool MayReplaceFile(const QString& path, QWidget* owner) {
    const QFileInfo target(path);
    // A free path or a directory gives true before any question is asked.
    return !target.exists() || target.isDir() ||
           AskYesNo(
               QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(path),
               owner);
}

}  // namespace tabulon::platform
