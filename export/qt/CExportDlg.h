#pragma once

#include <QDialog>
#include <optional>

#include "export/ExportFormats.h"
#include "platform/MessageBoxReporter.h"
#include "table/CodePage.h"
#include "table/Table.h"
#include "ui_ExportDialog.h"

class QLineEdit;

// The Export dialog: the export type, the file to write and the records to
// write. OK runs the chosen writer on the table selected when OK was pressed;
// after a success it reports and closes, after a failure (which the writer
// reported) it stays open, with the file name in focus when the output was at
// fault, so the user can correct it.
class CExportDlg : public QDialog {
    Q_OBJECT

public:
    // chosenCodePage is View > Encoding's choice, none for each table's own.
    explicit CExportDlg(const tabulon::CodePageInfo* chosenCodePage, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnBrowse();
    void OnOK();

private:
    // The default name follows the export type until the user names a file.
    void ShowDefaultFileName();
    void ShowRowOptions();
    // The export type the radio buttons choose.
    const tabulon::writers::ExportFormat& ChosenFormat() const;
    // The records the row options select, or none when their input is
    // refused (the refusal shown). A text is looked for in the code page of
    // the table opened for the export.
    std::optional<tabulon::writers::RowSelection> ChosenRows(
        tabulon::Result<tabulon::ClassicTable>& opened, const std::string& tablePath);
    bool MayWriteFile(const QString& path);

    Ui::CExportDlg m_ui;
    const tabulon::CodePageInfo* m_chosenCodePage;
    tabulon::platform::MessageBoxReporter m_reporter;
    bool m_bOwnFileName = false;
    int m_nCsvCheck = 0;
    int m_nExcelCheck = 0;
    int m_nHtmlCheck = 0;
    QLineEdit* m_editFileName;
};
