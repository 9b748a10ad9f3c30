#pragma once

#include <QDialog>

#include "ui_HelpDialog.h"

// The Help screen: how to start and what the program does; OK, Cancel, Esc
// and the close box end it.
class CHelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit CHelpDlg(QWidget* parent = nullptr);

private:
    Ui::CHelpDlg m_ui;
};
