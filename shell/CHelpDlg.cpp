#include "CHelpDlg.h"

#include "DialogTexts.h"
#include "MainWindow.h"

CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(tabulon::platform::OwnerWindow(parent)) {
    m_ui.setupUi(this);
    tabulon::platform::FitStaticTexts(*this);
}
