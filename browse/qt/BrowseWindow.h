#pragma once

#include <QMainWindow>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "BackgroundJob.h"
#include "BrowseView.h"
#include "records/ColumnProfile.h"
#include "records/FileIdentity.h"
#include "records/RowCache.h"
#include "records/RowsController.h"
#include "records/TableChange.h"
#include "records/TableSurvey.h"
#include "table/CodePage.h"
#include "table/CodePageOfTexts.h"
#include "table/Table.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tabulon::browse {

class BrowseModel;
struct BrowsedTable;
class ColumnProfilePane;
class FileWatch;
class FilterBar;
class NoticeBar;
class RecordDetails;

// A window over every record of one table, read through its own open table:
// the records in a table view, the current one in a detail pane, what the
// whole-file survey finds in a bar above them and in the status bar.
class BrowseWindow : public QMainWindow {
    Q_OBJECT

public:
    // Opens the table at path for browsing in a window of its own; none,
    // after a message naming the file and saying why, when it cannot be read.
    // An archive of several tables asks which; a table copied before it is
    // read (compressed, or in an archive) shows its copy's progress. None,
    // without a message, when the user cancels either.
    // chosenCodePage is the one chosen for this table earlier in the session,
    // none for the table's own.
    static BrowseWindow* Open(const std::string& path, const CodePageInfo* chosenCodePage);
    ~BrowseWindow() override;

    const std::string& TablePath() const { return m_path; }
    // The file the window reads, however its path was spelled.
    const std::optional<records::FileIdentity>& Identity() const { return m_identity; }
    BrowseView& View() const { return *m_view; }
    BrowseModel& Model() const { return *m_model; }
    RecordDetails& Details() const { return *m_details; }
    QDockWidget& DetailsDock() const { return *m_detailsDock; }
    QFrame& ProblemsBar() const { return *m_problemsBar; }
    FilterBar& Filter() const { return *m_filterBar; }
    ColumnProfilePane& Profile() const { return *m_profile; }
    QDockWidget& ProfileDock() const { return *m_profileDock; }
    // Whether the profile of the current column is still being made.
    bool Profiling() const { return m_profiling; }

    // View > Encoding: the table's own code page, then the code pages by name.
    QMenu* EncodingMenu() const { return m_encodingMenu; }
    QMenu* RecentTablesMenu() const { return m_recentMenu; }
    // View > Encoding's choice, none for the table's own code page.
    void UseChosenCodePage(const CodePageInfo* chosenCodePage);
    // File > Open: chooses a table to browse.
    void OnOpenTable();
    // File > Recent Tables, newest first.
    void ShowRecentTables(const QStringList& paths);
    // Asks for a record number and goes there.
    void OnGoToRecord();
    void OnCopy();
    // Whether the survey of the whole file has ended.
    bool SurveyDone() const { return m_survey.has_value(); }
    // Whether a sort or a filter is yet to show its rows.
    bool Busy() const { return m_rows->Busy(); }
    // A click on a column's heading: ascending, descending, file order in turn.
    void OnHeadingClicked(int column);
    // Shows the rows in an order: sorted on a column, or in file order.
    void SortBy(int column, RowOrder order);
    // Runs the filter bar's filter over the whole table.
    void ApplyFilter();
    // Rows whose value of a column is one of the members, or (exclude) none.
    void FilterToValues(const Column& column, std::vector<records::Member> members, bool exclude);
    // A heading's menu: Filter to Values..., Hide Column, Show All Columns,
    // Column Profile.
    void OnColumnChosen(int column, ColumnChoice choice);
    // A cell's menu: Filter to This Value, Exclude This Value, Copy.
    void OnCellChosen(TableCell cell, CellChoice choice);
    // The checklist of a column's values, applied as in or not-in,
    // whichever names fewer values.
    void OnFilterToValues(int column);
    // Stops a sort, a filter or a profile that is running.
    void OnStop();
    // Saves the rows shown, in their order, with the columns in their order
    // on screen, as CSV or a workbook.
    void OnSaveRows();
    // Lists everything the survey found wrong with the table.
    void OnShowProblems();

    // Looks at the table's file at once, as the window does every
    // kLookInterval and when it gains focus, and shows what has changed: the
    // records appended, changed in place, or the table cut short or
    // replaced, read again from its path.
    void LookAtTableNow();
    static constexpr int kLookIntervalMs = 2000;
    // Whether the table's file is watched: a table read from a copy (a
    // compressed one, one in an archive) is not, the copy never changes.
    bool WatchesTable() const { return m_lookTimer != nullptr; }
    // Says that the table was read again (cut short, replaced) or is gone.
    NoticeBar& ChangeBar();
    // Says that the sort or filter shown covers fewer records than there
    // are now, with a Refresh that runs it over them all.
    NoticeBar& CoverageBar();
    // The sort and the filter in force run again over every record.
    void Refresh();

signals:
    // Tables to browse, each in its window: dropped on the window, chosen in
    // File > Open or in File > Recent Tables.
    void tablesToBrowse(const QStringList& paths);
    // A code page chosen in View > Encoding, none for the table's own.
    void codePageChosen(const CodePageInfo* codePage);
    // Window > Main Window.
    void mainWindowWanted();
    // Table > SQL Query: SQL over the tables of the table's folder.
    void sqlWanted();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    BrowseWindow(std::string path, Table table, const CodePageInfo* chosenCodePage);

    void createActions();
    void createEncodingMenu(QMenu& view);
    CodePage ShownCodePage() const;
    // View > Encoding's first choice: the code page the table names, or the
    // one its texts tell.
    void NameTablesOwnCodePage();
    void createStatusBar();
    void createProblemsBar();
    void createCodePageBar(QVBoxLayout& column);
    void ShowCurrentRecord(std::int64_t record);
    void StartSurvey();
    void ShowSurvey(const records::TableSurvey& survey);
    void Apply(records::RowsChange change);
    void StartJob(records::RowsJob job);
    void ShowUnsorted();
    void ShowProgress(const QString& what, std::int64_t done, std::int64_t total);
    void ShowRowCount();
    // The filter the filter bar asks for, none for every record; false when
    // it cannot be made, why then saying why.
    bool BarFilter(std::optional<records::RowFilter>& filter, std::string& why) const;
    void createProfileDock();
    // The columns' order on screen and which are hidden, kept for the table
    // between sessions.
    void KeepColumnArrangement() const;
    void RestoreColumnArrangement();
    // The columns shown, in their order on screen, by their place in the
    // table's.
    std::vector<int> ShownOrder() const;
    // The profile of the current column, made in the background while the
    // pane shows, of the rows the filter bar asks for.
    void StartProfile();
    // The columns the pane offers: those shown, in their order on screen.
    void OfferProfileColumns();
    void ShowProfile(std::uint64_t generation, const records::Profiles& profiles);
    // A command that runs a loop of its own (a dialog, a progress) while it
    // reads the table holds the looks at it, so that the table is not read
    // again under it: the timer's next look finds the change.
    class LooksHeld {
    public:
        explicit LooksHeld(BrowseWindow& window) : m_window(window) { ++m_window.m_looksHeld; }
        ~LooksHeld() { --m_window.m_looksHeld; }
        LooksHeld(const LooksHeld&) = delete;
        LooksHeld& operator=(const LooksHeld&) = delete;

    private:
        BrowseWindow& m_window;
    };
    void WatchTable();
    // The table opened again from its path and shown as the change asks.
    void ReadTableAgain(records::TableChange change);
    // The rows shown are those of a sort or filter over the records there
    // were before the appended ones.
    void TellCoverage(std::int64_t appended);
    void HideCoverage();
    // The survey runs again once the file has been still for a second, so
    // that a record being written is not taken for damage.
    void SurveyWhenStill();
    void ShowNewRecords(std::int64_t appended);

    std::string m_path;
    // What the window reads: shared with the jobs reading it, which may
    // outlive the window, and with the model and the detail pane, so that
    // it goes only after the widgets do.
    std::shared_ptr<BrowsedTable> m_browsed;
    const Table* m_table;
    std::optional<records::FileIdentity> m_identity;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_encodingMenu = nullptr;
    QActionGroup* m_encodingActions = nullptr;
    // What the table names of its code page and, where it names none, what
    // its texts say; the table's own is the guess where that is confident.
    CodePageOfTexts m_codePageOfTexts;
    CodePage m_tableCodePage;
    records::RowCache* m_cache;
    BrowseModel* m_model;
    BrowseView* m_view;
    RecordDetails* m_details;
    QDockWidget* m_detailsDock;
    ColumnProfilePane* m_profile = nullptr;
    QDockWidget* m_profileDock = nullptr;
    // A column is profiled once the user has stayed on it a moment.
    QTimer* m_profileWait = nullptr;
    bool m_profiling = false;
    // Counts the profiles started: what a job tells is for the pane only
    // while this is what it was when the job started.
    std::uint64_t m_profileGeneration = 0;
    QFrame* m_problemsBar = nullptr;
    // Where the bars above the records go.
    QVBoxLayout* m_bars = nullptr;
    NoticeBar* m_changeBar = nullptr;
    NoticeBar* m_coverageBar = nullptr;
    // The records the sort or filter shown was run over, while the table
    // has more since.
    std::optional<std::int64_t> m_covered;
    // The file as the window last looked at it, and where it looks.
    records::FileLook m_seen;
    FileWatch* m_watch = nullptr;
    QTimer* m_lookTimer = nullptr;
    // Watchers tell of each write: a burst of them is looked at once.
    QTimer* m_lookSoon = nullptr;
    // A change found while a sort or filter runs is taken once it is done.
    bool m_lookWhenSettled = false;
    int m_looksHeld = 0;
    QTimer* m_stillTimer = nullptr;
    records::FileLook m_stillLook;
    QLabel* m_problemsText = nullptr;
    QPushButton* m_problemsDetails = nullptr;
    QAction* m_problemsAction = nullptr;
    QAction* m_repairAction = nullptr;
    QLabel* m_recordPane = nullptr;
    QLabel* m_countPane = nullptr;
    QLabel* m_deletedPane = nullptr;
    QLabel* m_codePagePane = nullptr;
    QLabel* m_jobPane = nullptr;
    // Says for a while how many records the table gained on disk: a pane of
    // its own, since a status message would hide the others as they change.
    QLabel* m_newRecordsPane = nullptr;
    QTimer* m_newRecordsShown = nullptr;
    FilterBar* m_filterBar = nullptr;
    const CodePageInfo* m_chosenCodePage = nullptr;
    std::optional<records::TableSurvey> m_survey;
    // What the view shows, the status bar counts and Save Rows writes, and
    // what a running sort or filter will show.
    records::RowsController* m_rows;
    std::shared_ptr<JobMailbox> m_mailbox = std::make_shared<JobMailbox>(this);
    BackgroundJob m_job;
    BackgroundJob m_surveyJob;
    BackgroundJob m_profileJob;
};

// "Browse - NAME.dbf", as the window is titled and named.
QString BrowseTitle(const std::string& path);

}  // namespace tabulon::browse
