#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "table/CodePage.h"
#include "ui_QueryDialog.h"

class QLineEdit;

// Asks for the text a Query looks for. OK, or Enter, ends it only with a text
// of at least one character that the table's code page can hold; Cancel, Esc
// and the close box end it without one. A new dialog opens with an empty box.
class CQueryDlg : public QDialog {
    Q_OBJECT

public:
    // codePage: the one the table's texts are stored in, so the text typed is
    // matched as the bytes the table would hold for it.
    explicit CQueryDlg(const tabulon::CodePageInfo& codePage, QWidget* parent = nullptr);

    // The text as typed: neither trimmed nor upper-cased; not empty once the
    // dialog was accepted.
    const QString& Criteria() const { return m_strCriteria; }
    // The same text in the table's code page, once the dialog was accepted.
    const std::string& CriteriaBytes() const { return m_criteriaBytes; }

private:
    void OnOK();

    Ui::CQueryDlg m_ui;
    QLineEdit* m_editCriteria;
    const tabulon::CodePageInfo& m_codePage;
    QString m_strCriteria;
    std::string m_criteriaBytes;
};
