#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "MainWindow.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace tabulon::platform {

namespace {

MessageRecorder& Recorder() {
    static MessageRecorder recorder;
    return recorder;
}

}  // namespace

void SetMessageRecorder(MessageRecorder recorder) {
    Recorder() = std::move(recorder);
}

void ShowMessageBox(const QString& text) {
    ShowMessageBox(text, MainWindow());
}

void ShowMessageBox(const QString& text, QWidget* owner) {
    if (Recorder()) {
        Recorder()(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, res::LoadString(res::IDS_APP_TITLE), text,
                    QMessageBox::Ok, owner);
    // A path or a table's text in a message is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Commands report while the wait cursor is on; the box itself takes the
    // arrow so the user can see that it waits for a click.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
}

}  // namespace tabulon::platform
