#include "CExportDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "ExportProgressDialog.h"
#include "platform/DialogTexts.h"
#include "platform/FileDialog.h"
#include "platform/MainWindow.h"
#include "platform/MessageBox.h"
#include "platform/QuestionBox.h"
#include "table/LoadTableLayout.h"
#include "table/TablePath.h"
#include "views/Query.h"

namespace {

using tabulon::writers::RowSelection;

// The file name suggested until the user names one: in the user's documents
// folder, or the home folder where there is none.
QString DefaultFileName(const char* extension) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    return QDir(folder).filePath(QStringLiteral("Tab_data") + QLatin1String(extension));
}

// Qt draws a group's frame below its title where the form's frames run through
// the middle of it, so each group rises by half its title to keep its frame
// around what it frames. Check and radio texts run wider in this font, as the
// static texts do, and widen in place.
void FitFrames(QDialog& dialog) {
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        const int rise = group->fontMetrics().height() / 2;
        group->setGeometry(group->geometry().adjusted(0, -rise, 0, 0));
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
        }
    }
}

// Every format's filter, in the registry's order, as the framework's file
// dialogs take them.
QString FilterText() {
    QString filter;
    for (const tabulon::writers::ExportFormat& format : tabulon::writers::ExportFormats()) {
        filter += QLatin1String(format.filter) + QLatin1Char('|');
    }
    return filter + QLatin1Char('|');
}

}  // namespace

CExportDlg::CExportDlg(const tabulon::CodePageInfo* chosenCodePage, QWidget* parent)
    : QDialog(tabulon::platform::OwnerWindow(parent)), m_chosenCodePage(chosenCodePage) {
    m_ui.setupUi(this);
    tabulon::platform::FitStaticTexts(*this);
    FitFrames(*this);
    m_editFileName = m_ui.fileNameEdit;
    connect(m_ui.okButton, &QPushButton::clicked, this, &CExportDlg::OnOK);
    connect(m_ui.browseButton, &QPushButton::clicked, this, &CExportDlg::OnBrowse);
    connect(m_editFileName, &QLineEdit::textEdited, this, [this] { m_bOwnFileName = true; });
    connect(m_ui.exportTypeGroup, &QButtonGroup::buttonToggled, this,
            &CExportDlg::ShowDefaultFileName);
    connect(m_ui.allRowsCheck, &QCheckBox::toggled, this, &CExportDlg::ShowRowOptions);
    OnInitDialog();
}

void CExportDlg::OnInitDialog() {
    m_ui.htmlRadio->setChecked(true);
    m_ui.excelRadio->setChecked(false);
    m_ui.csvRadio->setChecked(false);
    m_ui.allRowsCheck->setChecked(true);
    m_ui.rowCountEdit->setText(QStringLiteral("100"));
    m_editFileName->setText(DefaultFileName(".htm"));
    m_ui.rowsContainingEdit->setText(QStringLiteral("This word"));
    ShowRowOptions();
    m_ui.okButton->setFocus();
}

void CExportDlg::ShowDefaultFileName() {
    if (m_bOwnFileName) {
        return;
    }
    m_editFileName->setText(DefaultFileName(ChosenFormat().extension));
}

void CExportDlg::ShowRowOptions() {
    const bool allRows = m_ui.allRowsCheck->isChecked();
    for (QLineEdit* edit : {m_ui.rowCountEdit, m_ui.rowsContainingEdit}) {
        edit->setReadOnly(allRows);
        edit->setEnabled(!allRows);
    }
}

// The chosen filter does not change the export type, and a chosen file counts
// as the user's own name.
void CExportDlg::OnBrowse() {
    const std::optional<QString> path = tabulon::platform::ChooseFileToOpen(
        nullptr, FilterText(), tabulon::platform::FileMustExist::No, QStringLiteral("Export As"));
    if (path) {
        m_editFileName->setText(*path);
        m_bOwnFileName = true;
    }
}

const tabulon::writers::ExportFormat& CExportDlg::ChosenFormat() const {
    // The three lie in one group, so one of them is always checked.
    const char* name = m_ui.htmlRadio->isChecked()    ? "html"
                       : m_ui.excelRadio->isChecked() ? "xlsx"
                                                      : "csv";
    return *tabulon::writers::FindExportFormat(name);
}

void CExportDlg::OnOK() {
    // The export keeps the table it started with, whatever happens meanwhile.
    const std::string tablePath = g_strTablePath;
    m_nHtmlCheck = m_ui.htmlRadio->isChecked() ? 1 : 0;
    m_nExcelCheck = m_ui.excelRadio->isChecked() ? 1 : 0;
    m_nCsvCheck = m_ui.csvRadio->isChecked() ? 1 : 0;
    const tabulon::writers::ExportFormat& format = ChosenFormat();
    // Opened once for the whole export: the row text is encoded in its code
    // page, and the writer reads it.
    tabulon::Result<tabulon::ClassicTable> opened = tabulon::ClassicTable::OpenFile(tablePath);
    const std::optional<RowSelection> rows = ChosenRows(opened, tablePath);
    const QString fileName = m_editFileName->text();
    if (!rows || !MayWriteFile(fileName)) {
        return;
    }
    tabulon::writers::ExportOutcome outcome{tabulon::writers::ExportOutcome::End::Stopped};
    {
        ExportProgressDialog progress(this);
        outcome = format.write(tabulon::TableSource(tablePath, std::move(opened)),
                               QFile::encodeName(fileName).toStdString(), m_reporter,
                               tabulon::writers::ExportOptions(*rows, m_chosenCodePage, progress.AsProgress()));
    }
    if (!outcome) {
        if (outcome.end == tabulon::writers::ExportOutcome::End::OutputFailed) {
            m_editFileName->setFocus();
        }
        return;
    }
    m_reporter.ShowMessage("dBase file " + tablePath + format.completion);
    accept();
}

std::optional<RowSelection> CExportDlg::ChosenRows(tabulon::Result<tabulon::ClassicTable>& opened,
                                                   const std::string& tablePath) {
    if (m_ui.allRowsCheck->isChecked()) {
        return RowSelection::AllRows();
    }
    bool isNumber = false;
    const qlonglong count = m_ui.rowCountEdit->text().toLongLong(&isNumber);
    if (!isNumber || count <= 0) {
        tabulon::platform::ShowMessageBox(QStringLiteral("Enter a number larger than 0."), this);
        m_ui.rowCountEdit->setFocus();
        return std::nullopt;
    }
    // The text is matched against the table's bytes, so it is looked for in
    // the table's code page; a character that has no byte there matches nothing
    // rightly only if it is refused.
    const tabulon::CodePageInfo& codePage =
        m_chosenCodePage ? *m_chosenCodePage
                         : *tabulon::DetectOpenedCodePage(opened, tablePath).info;
    std::optional<std::string> text =
        tabulon::EncodeFromUtf8(m_ui.rowsContainingEdit->text().toStdString(), codePage);
    if (!text) {
        tabulon::platform::ShowMessageBox(QString::fromLatin1(tabulon::kUnencodableCriteriaRefusal),
                                          this);
        m_ui.rowsContainingEdit->setFocus();
        return std::nullopt;
    }
    // No table counts more records than the largest count.
    const auto limit = static_cast<std::int32_t>(
        std::min<qlonglong>(count, std::numeric_limits<std::int32_t>::max()));
    return RowSelection::FirstContaining(limit, std::move(*text));
}

bool CExportDlg::MayWriteFile(const QString& path) {
    const QFileInfo target(path);
    if (!target.exists() || target.isDir()) {
        return true;
    }
    return tabulon::platform::AskYesNo(
        QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(path), this);
}
