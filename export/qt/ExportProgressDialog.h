#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>
#include <cstdint>

#include "table/Progress.h"

// A long export on screen. After about half a second it shows a modal box of
// the records read out of the table's count whose Cancel button, the only
// control that takes input meanwhile, stops the export. The windows behind it
// keep repainting but take no command until the export ends.
// It also shows other long tasks over a table that count what they have done.
class ExportProgressDialog {
public:
    // counted names what is counted: "%1 of %2 " then it.
    explicit ExportProgressDialog(QWidget* owner,
                                  QString counted = QStringLiteral("records read"));
    ~ExportProgressDialog();
    ExportProgressDialog(const ExportProgressDialog&) = delete;
    ExportProgressDialog& operator=(const ExportProgressDialog&) = delete;

    // The export's progress, heard for as long as the box lasts: records read
    // of its count; false once Cancel is pressed.
    tabulon::Progress AsProgress();

private:
    bool Continue(std::int64_t recordsRead, std::int64_t recordCount);

    QProgressDialog m_dialog;
    QString m_counted;
    QElapsedTimer m_sinceEvents;
    bool m_arrowCursor = false;
};
