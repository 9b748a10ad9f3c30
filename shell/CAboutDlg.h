#pragma once

#include <QDialog>

#include "ui_AboutDialog.h"

// The About box: the program's name, version and disclaimer; OK, Esc and the
// close box end it.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    CAboutDlg();

private:
    Ui::CAboutDlg m_ui;
};
