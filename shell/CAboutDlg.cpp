/*
 * Builds the About box from its form, with the main window as parent.
 */
#include "CAboutDlg.h"

#include "platform/DialogTexts.h"
#include "platform/MainWindow.h"

CAboutDlg::CAboutDlg() : QDialog(tabulon::platform::MainWindow()) {
    m_ui.setupUi(this);
    tabulon::platform::FitStaticTexts(*this);
}
