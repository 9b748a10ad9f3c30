/*
 * Takes a table through three steps: asks for a .dbf path, has the mended copy written there while
 * a progress dialog is up, and turns the outcome into one message box. A cancelled file dialog or
 * a stopped write ends it without a word. The final report is reached only when a copy was
 * written.
 */
#include "SaveRepairedCopy.h"

#include "RowsTarget.h"
#include "export/RepairedCopy.h"
#include "export/qt/ExportProgressDialog.h"
#include "platform/MessageBox.h"

namespace tabulon::browse {

void SaveRepairedCopy(QWidget* owner, const Table& table) {
    const std::optional<FileTarget> target =
        ChooseFileTarget(owner, QStringLiteral("dBase,FoxPro,xBase Files (*.dbf)|*.dbf|"),
                         {".dbf"}, QStringLiteral("Save Repaired Copy"));
    if (!target) {
        return;
    }
    const std::string& path = target->path;
    const QString& shownPath = target->shownPath;
    writers::RepairOutcome outcome;
    {
        // The inner scope destroys the progress dialog before a message box is shown. The outcome
        // is declared outside it because the report below still reads it.
        ExportProgressDialog progress(owner);
        outcome = writers::WriteRepairedCopy(table, path, progress.AsProgress());
    }
    using End = writers::RepairOutcome::End;
    switch (outcome.end) {
        case End::Stopped:
            return;
        case End::NothingToMend:
            platform::ShowMessageBox(
                QStringLiteral("Nothing in the table needs mending: no copy was written."), owner);
            return;
        case End::Refused:
        case End::Failed:
            // Both texts go in with one arg call, so a path that itself holds "%2" is not taken
            // for the place of the reason.
            platform::ShowMessageBox(QStringLiteral("The repaired copy could not be saved to %1: %2.")
                                         .arg(shownPath, QString::fromStdString(outcome.reason)),
                                     owner);
            return;
        case End::Written:
            break;
    }
    QString text = QStringLiteral("The repaired copy was saved to %1.\n").arg(shownPath);
    for (const writers::RepairChange& change : outcome.changes) {
        text += QStringLiteral("\n%1: %2").arg(QString::fromLatin1(FindingKindName(change.kind)),
                                               QString::fromStdString(change.text));
    }
    // Findings the copy still has follow the changes, marked "(kept)" so that the two are told
    // apart.
    for (const Finding& kept : outcome.kept) {
        text += QStringLiteral("\n%1 (kept): %2")
                    .arg(QString::fromLatin1(FindingKindName(kept.kind)),
                         QString::fromStdString(kept.text));
    }
    platform::ShowMessageBox(text, owner);
}

}  // namespace tabulon::browse
