#pragma once

#include <QDialog>
#include <cstdint>

#include "ui_GotoDialog.h"

class QLineEdit;

// Asks for the record number a Goto listing starts at. OK, or Enter, ends it
// only with a number of 1 or more; Cancel, Esc and the close box end it
// without one. A new dialog opens with an empty box.
class CGotoDlg : public QDialog {
    Q_OBJECT

public:
    explicit CGotoDlg(QWidget* parent = nullptr);

    // The number entered; at least 1 once the dialog was accepted.
    std::int32_t RecordNumber() const { return m_nRecordNumber; }

private:
    void OnOK();

    Ui::CGotoDlg m_ui;
    QLineEdit* m_editRecord;
    std::int32_t m_nRecordNumber = 0;
};
