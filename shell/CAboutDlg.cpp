#include "CAboutDlg.h"

#include "DialogTexts.h"
#include "MainWindow.h"

CAboutDlg::CAboutDlg() : QDialog(tabulon::platform::MainWindow()) {
    m_ui.setupUi(this);
    tabulon::platform::FitStaticTexts(*this);
}
