/*
 * Asks what to export and where, then writes the chosen tables into one SQLite file and reports
 * the outcome. ExportTablesToDatabase only settles between the table and its folder and passes the
 * path to ExportToDatabase, which can also be called directly. There the order is: choose the
 * file, name the tables, set the callbacks, run the export under a progress dialog, and show one
 * message by how it ended. A null code page means that each table's own texts decide.
 */
#include "ExportTablesToDatabase.h"

#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "RowsTarget.h"
#include "export/qt/ExportProgressDialog.h"
#include "platform/MessageBox.h"
#include "sql/SqliteExport.h"
#include "table/CodePageOfTexts.h"

namespace tabulon::browse {

namespace {

enum class Chosen { Table, Folder, Nothing };

Chosen ChooseTables(QWidget* owner) {
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Export Tables to Database"),
                    QStringLiteral("Export this table, or every table of its folder, into a "
                                   "SQLite database?"),
                    QMessageBox::Cancel, owner);
    QPushButton* table = ask.addButton(QStringLiteral("This &Table"), QMessageBox::AcceptRole);
    QPushButton* folder =
        ask.addButton(QStringLiteral("Every Table of Its &Folder"), QMessageBox::AcceptRole);
    ask.setDefaultButton(table);
    ask.exec();
    // Cancel, or closing the box, matches neither button and comes out as Nothing, on which the
    // caller does nothing.
    return ask.clickedButton() == table    ? Chosen::Table
           : ask.clickedButton() == folder ? Chosen::Folder
                                           : Chosen::Nothing;
}

}  // namespace

void ExportTablesToDatabase(QWidget* owner, const std::string& tablePath,
                            const CodePageInfo& codePage) {
    const Chosen chosen = ChooseTables(owner);
    if (chosen == Chosen::Table) {
        ExportToDatabase(owner, tablePath, &codePage);
    } else if (chosen == Chosen::Folder) {
        // The window's code page belongs to its own table, so the folder goes without one.
        ExportToDatabase(owner, std::filesystem::path(tablePath).parent_path().string(), nullptr);
    }
}

void ExportToDatabase(QWidget* owner, const std::string& tables, const CodePageInfo* codePage) {
    const std::optional<FileTarget> target =
        ChooseFileTarget(owner, QStringLiteral("SQLite Databases (*.db)|*.db|"), {".db"},
                         QStringLiteral("Export Tables to Database"));
    if (!target) {
        return;
    }
    const std::string& path = target->path;
    const QString& shownPath = target->shownPath;
    // Named as sql names them, a database container's long names included.
    const sql::TableNaming naming = sql::NameTables({}, {tables});
    // Naming is checked before anything is written. A collision takes precedence in the message,
    // and only the first is shown; the folder message appears when there are no collisions.
    if (!naming.unreadable.empty() || !naming.collisions.empty()) {
        platform::ShowMessageBox(
            QString::fromStdString(naming.collisions.empty()
                                       ? "The folder of the table could not be read."
                                       : naming.collisions.front()),
            owner);
        return;
    }
    const std::vector<sql::NamedTable>& named = naming.tables;
    QString summaries;
    sql::SqliteFileExport how;
    // A table in the code page its window shows it in, a folder's each in the
    // one the browse window would.
    if (codePage) {
        how.codePageOf = [codePage](const Table&) -> const CodePageInfo& { return *codePage; };
    } else {
        // The reference returned is to what info points at, not to the temporary results it is
        // read from, so that object has to outlive the call.
        how.codePageOf = [](const Table& table) -> const CodePageInfo& {
            return *ReadCodePageOfTexts(table).Confident().info;
        };
    }
    // Summaries are gathered one to a line and shown only if the export ends as Written.
    how.written = [&](const std::string& summary) {
        summaries += (summaries.isEmpty() ? QString() : QStringLiteral("\n")) +
                     QString::fromStdString(summary);
    };
    sql::SqliteFileOutcome outcome;
    {
        // The inner scope takes the progress dialog away before a message box opens. progressOf
        // holds a reference to the dialog, so how must not be used for another export after this
        // block.
        ExportProgressDialog progress(owner);
        how.progressOf = [&](const sql::NamedTable&) { return progress.AsProgress(); };
        outcome = sql::ExportToSqliteFile(named, path, how);
    }
    using End = sql::SqliteFileOutcome::End;
    switch (outcome.end) {
        case End::Stopped:
            // A stopped export ends without a message, unlike the other outcomes.
            return;
        case End::TableNotOpened:
            platform::ShowMessageBox(
                QString::fromStdString(TableErrorMessage(outcome.tableError, outcome.path)), owner);
            return;
        case End::Failed:
            platform::ShowMessageBox(
                QString::fromStdString(outcome.path + ": " + outcome.reason), owner);
            return;
        case End::Written:
            platform::ShowMessageBox(
                QStringLiteral("%1 exported to %2:\n%3")
                    .arg(named.size() == 1 ? QStringLiteral("1 table")
                                           : QStringLiteral("%1 tables").arg(named.size()),
                         shownPath, summaries),
                owner);
            return;
    }
}

}  // namespace tabulon::browse
