/*
 * Takes the typed search text, refuses it when it is empty or cannot be encoded in the table's
 * code page, and otherwise keeps its bytes and ends the dialog as accepted.
 */
#include "CQueryDlg.h"

#include <QPushButton>

#include "platform/DialogTexts.h"
#include "platform/MainWindow.h"
#include "platform/MessageBox.h"
#include "views/Query.h"

// Only a reference to codePage is kept, so the object must outlive the dialog.
CQueryDlg::CQueryDlg(const tabulon::CodePageInfo& codePage, QWidget* parent)
    : QDialog(tabulon::platform::OwnerWindow(parent)), m_codePage(codePage) {
    m_ui.setupUi(this);
    tabulon::platform::FitStaticTexts(*this);
    m_editCriteria = m_ui.criteriaEdit;
    m_editCriteria->setFocus();
    connect(m_ui.okButton, &QPushButton::clicked, this, &CQueryDlg::OnOK);
}

// The text is kept even when it is refused, and the box keeps it as typed.
void CQueryDlg::OnOK() {
    m_strCriteria = m_editCriteria->text();
    // toStdString gives UTF-8, the form the encoding step below takes.
    const std::string typed = m_strCriteria.toStdString();
    if (!tabulon::IsAcceptedCriteria(typed)) {
        tabulon::platform::ShowMessageBox(QString::fromLatin1(tabulon::kEmptyCriteriaRefusal),
                                          this);
        return;
    }
    std::optional<std::string> bytes = tabulon::EncodeFromUtf8(typed, m_codePage);
    if (!bytes) {
        tabulon::platform::ShowMessageBox(QString::fromLatin1(tabulon::kUnencodableCriteriaRefusal),
                                          this);
        return;
    }
    // Set only on acceptance; a refusal returns earlier and leaves the dialog open.
    m_criteriaBytes = std::move(*bytes);
    accept();
}
