#include "CGotoDlg.h"

#include <QPushButton>

#include "platform/DialogTexts.h"
#include "platform/MainWindow.h"
#include "platform/MessageBox.h"
#include "views/GotoRecord.h"

CGotoDlg::CGotoDlg(QWidget* parent) : QDialog(tabulon::platform::OwnerWindow(parent)) {
    m_ui.setupUi(this);
    tabulon::platform::FitStaticTexts(*this);
    m_editRecord = m_ui.recordEdit;
    m_editRecord->setFocus();
    connect(m_ui.okButton, &QPushButton::clicked, this, &CGotoDlg::OnOK);
}

// The number is kept even when it is refused; the box keeps the text as typed
// so the user can mend it.
void CGotoDlg::OnOK() {
    m_nRecordNumber = tabulon::ConvertRecordNumber(m_editRecord->text().toStdString());
    if (tabulon::IsAcceptedRecordNumber(m_nRecordNumber)) {
        accept();
        return;
    }
    tabulon::platform::ShowMessageBox(QString::fromLatin1(tabulon::kRecordNumberRefusal), this);
}
