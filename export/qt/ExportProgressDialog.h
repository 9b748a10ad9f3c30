#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

#include "ExportProgress.h"

// A long export on screen. After about half a second it shows a modal box of
// the records read out of the table's count whose Cancel button, the only
// control that takes input meanwhile, stops the export. The windows behind it
// keep repainting but take no command until the export ends.
class ExportProgressDialog : public tabulon::writers::ExportProgress {
public:
    explicit ExportProgressDialog(QWidget* owner);
    ~ExportProgressDialog() override;
    ExportProgressDialog(const ExportProgressDialog&) = delete;
    ExportProgressDialog& operator=(const ExportProgressDialog&) = delete;

    bool Continue(std::int32_t recordsRead, std::int32_t recordCount) override;

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
    bool m_arrowCursor = false;
};
