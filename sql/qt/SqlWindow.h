#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QueryHistory.h"
#include "browse/qt/BackgroundJob.h"
#include "sql/SqlConnection.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tabulon::browse {
class BrowseView;
}

namespace tabulon::sql {
class ResultSpool;
}

namespace tabulon::sqlwindow {

class ResultsModel;

// SQL over the tables of one folder: the tables and their columns in a side
// panel, the query's text, and its result in a grid that reaches every row.
// A query runs on a thread of its own with a connection of its own, its rows
// spooled to a temporary file that the grid reads as they come.
class SqlWindow : public QMainWindow {
    Q_OBJECT

public:
    // A window of its own over the folder's tables.
    explicit SqlWindow(const QString& folder);
    ~SqlWindow() override;

    // The folder as it was given, and as the file system names it.
    const QString& Folder() const { return m_folder; }
    static QString CanonicalFolder(const QString& folder);

    QPlainTextEdit& Editor() const { return *m_editor; }
    browse::BrowseView& Results() const { return *m_view; }
    ResultsModel& Model() const { return *m_model; }
    QTreeWidget& Tables() const { return *m_tables; }
    QLabel& ErrorText() const { return *m_error; }
    QMenu& HistoryMenu() const { return *m_historyMenu; }
    // The status bar's panes: what the query is doing, its rows, its time.
    QLabel& StatePane() const { return *m_statePane; }
    QLabel& RowsPane() const { return *m_rowsPane; }
    QLabel& TimePane() const { return *m_timePane; }
    bool Running() const { return m_running != nullptr; }

    // Runs the editor's text; nothing while a query runs.
    void OnRun();
    // Stops the query running, which keeps the rows it gave.
    void OnStop();
    // Saves the rows of the last query run, running it again into the file;
    // only after it ran to its end.
    void OnSaveRows();
    // Shows the query before or after the one shown.
    void OnOlderQuery();
    void OnNewerQuery();
    // Puts a table's or a column's name at the editor's cursor.
    void InsertName(QTreeWidgetItem* item);

signals:
    void mainWindowWanted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createStatusBar();
    void ListTables();
    void ShowHistoryMenu();
    void ShowQuery(const QString& query);
    void ShowProgress();
    // Widths for the columns from their first rows, once a result has them
    // (or has ended with fewer).
    void FitColumns(bool ended);
    void RunEnded(std::optional<sql::SqlError> error, std::int64_t unreadable, bool spoolFailed);
    void ShowError(const std::string& query, const sql::SqlError& error);
    void ClearError();
    void UpdateActions();

    QString m_folder;
    QueryHistory m_history;
    std::vector<std::string> m_tablePaths;
    QPlainTextEdit* m_editor;
    QLabel* m_error;
    ResultsModel* m_model;
    browse::BrowseView* m_view;
    QTreeWidget* m_tables;
    QLabel* m_statePane = nullptr;
    QLabel* m_rowsPane = nullptr;
    QLabel* m_timePane = nullptr;
    QMenu* m_historyMenu = nullptr;
    QAction* m_run = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_save = nullptr;
    QTimer* m_progress;
    QElapsedTimer m_clock;
    // The query shown in the grid, to be saved.
    std::string m_shownQuery;
    std::shared_ptr<const sql::ResultSpool> m_spool;
    // The connection of the query running, for Stop to reach.
    std::shared_ptr<sql::SqlConnection> m_running;
    bool m_stopped = false;
    bool m_fitted = false;
    // Whether the query shown ran to its end, so that running it again
    // saves the rows shown.
    bool m_complete = false;
    std::uint64_t m_generation = 0;
    std::shared_ptr<browse::JobMailbox> m_mailbox = std::make_shared<browse::JobMailbox>(this);
    browse::BackgroundJob m_job;
};

// "SQL - FOLDER", as the window is titled and named: the folder's path.
QString SqlTitle(const QString& folder);

}  // namespace tabulon::sqlwindow
