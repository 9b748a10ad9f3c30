#include "ExportProgressDialog.h"

#include <QApplication>
#include <algorithm>
#include <cstdint>

#include "res/StringTable.h"
#include "res/resource.h"

namespace {

constexpr int kShowAfterMs = 500;
// Often enough for a smooth bar and a prompt Cancel, rarely enough that the
// export hardly pays for it.
constexpr qint64 kEventIntervalMs = 40;

}  // namespace

ExportProgressDialog::ExportProgressDialog(QWidget* owner, QString counted)
    : m_dialog(owner), m_counted(std::move(counted)) {
    m_dialog.setWindowTitle(tabulon::res::LoadString(tabulon::res::IDS_APP_TITLE));
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setCancelButtonText(QStringLiteral("Cancel"));
    m_dialog.setMinimumDuration(kShowAfterMs);
    // The box stays up to the export's end, also when the last record is read.
    m_dialog.setAutoReset(false);
    // Starts the clock of minimumDuration.
    m_dialog.setValue(0);
}

// Override cursors stack: whether the export's wait cursor or this arrow ends
// first, each end takes one off.
ExportProgressDialog::~ExportProgressDialog() {
    if (m_arrowCursor) {
        QApplication::restoreOverrideCursor();
    }
}

tabulon::Progress ExportProgressDialog::AsProgress() {
    return [this](std::int64_t done, std::int64_t total) { return Continue(done, total); };
}

// The bar counts in an int, and a table holds up to 2^32 - 1 records.
bool ExportProgressDialog::Continue(std::int64_t recordsRead, std::int64_t recordCount) {
    recordsRead = std::min<std::int64_t>(recordsRead, INT32_MAX);
    recordCount = std::min<std::int64_t>(recordCount, INT32_MAX);
    if (m_dialog.wasCanceled()) {
        return false;
    }
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventIntervalMs) {
        return true;
    }
    m_sinceEvents.start();
    m_dialog.setMaximum(static_cast<int>(recordCount));
    m_dialog.setLabelText(
        QStringLiteral("%1 of %2 %3").arg(recordsRead).arg(recordCount).arg(m_counted));
    m_dialog.setValue(static_cast<int>(recordsRead));
    if (m_dialog.isVisible()) {
        // The export's wait cursor would hide that the box takes a click.
        if (!m_arrowCursor) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            m_arrowCursor = true;
        }
        QCoreApplication::processEvents();
    } else {
        // Until the box is up nothing blocks the windows: only repaint them.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return !m_dialog.wasCanceled();
}
