/*
 * Builds the Help screen from its form, owned by the window OwnerWindow returns.
 */
#include "CHelpDlg.h"

#include "platform/DialogTexts.h"
#include "platform/MainWindow.h"

CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(tabulon::platform::OwnerWindow(parent)) {
    m_ui.setupUi(this);
    tabulon::platform::FitStaticTexts(*this);
}
