/*
 * Shows the core's reports as message boxes and counts the override cursors it has set, so that it
 * takes only its own off Qt's application-wide stack.
 */
#include "MessageBoxReporter.h"

#include <QApplication>
#include <QString>

#include "MessageBox.h"

namespace tabulon::platform {

MessageBoxReporter::~MessageBoxReporter() {
    while (m_waitDepth > 0) {
        EndWaitCursor();
    }
}

void MessageBoxReporter::ShowMessage(const std::string& text) {
    ShowMessageBox(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

void MessageBoxReporter::BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_waitDepth;
}

void MessageBoxReporter::EndWaitCursor() {
    // At depth zero the cursor on top would be someone else's.
    if (m_waitDepth == 0) {
        return;
    }
    --m_waitDepth;
    QApplication::restoreOverrideCursor();
}

}  // namespace tabulon::platform
