/*
 * The window in which queries are written and run over the tables of one folder. OnRun opens a new
 * connection and spool, puts the spool in the grid and hands both to a background job; a timer
 * shows the rows as they come in, and the job posts its end through the mailbox to RunEnded.
 * m_running holds the connection while a query runs, m_generation tells one run from the next, and
 * m_complete says whether the rows shown may be saved. UpdateActions has to follow each change of
 * these.
 */
#include "SqlWindow.h"

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ResultsModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/FocusMark.h"
#include "browse/qt/RowsTarget.h"
#include "browse/qt/StatusPane.h"
#include "records/DisplayCell.h"
#include "export/qt/ExportProgressDialog.h"
#include "sql/ColumnNames.h"
#include "sql/FolderTables.h"
#include "sql/ResultExport.h"
#include "sql/ResultSpool.h"

namespace tabulon::sqlwindow {

namespace {

// How often the grid and the status bar take the rows a running query gave.
constexpr int kProgressMilliseconds = 100;
// The most rows the column widths are fitted to, and the number a running query must have given
// before they are.
constexpr std::int64_t kFittedRows = 200;
const QColor kErrorColor(0xB0, 0x3A, 0x00);

QString Seconds(qint64 milliseconds) {
    return QStringLiteral("%1 s").arg(static_cast<double>(milliseconds) / 1000.0, 0, 'f', 2);
}

// A name as the editor takes it: as it is where SQL reads it so, else quoted.
QString NameInQuery(const std::string& name) {
    // A first digit or a keyword needs quotes, as does any character outside ASCII letters, digits
    // and the underscore: orders stays as it is, while order and 2020 are quoted.
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
                 !sqlite3_keyword_check(name.data(), static_cast<int>(name.size()));
    for (const char c : name) {
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_');
    }
    return QString::fromStdString(plain ? name : sql::QuotedName(name));
}

// Every row of query over connection, each value as its text (an integer
// as its digits); none when the query fails.
std::vector<std::vector<std::string>> TextRows(sql::SqlConnection& connection,
                                               const std::string& query) {
    sql::ResultSpool spool;
    std::vector<std::vector<std::string>> texts;
    // Run gives an error when it fails, and Finish gives false when the rows could not all be
    // kept; either way no rows are returned.
    if (connection.Run(query, spool) || !spool.Finish()) {
        return texts;
    }
    // All rows are read at once, so this is for short results such as a table's list of columns.
    std::vector<std::vector<sql::SpooledValue>> rows(static_cast<std::size_t>(spool.RowCount()));
    spool.ReadRows(0, rows);
    for (const auto& row : rows) {
        std::vector<std::string>& text = texts.emplace_back();
        for (const sql::SpooledValue& value : row) {
            text.push_back(value.type == sql::SpooledValue::Type::Integer
                               ? std::to_string(value.integer)
                               : value.bytes);
        }
    }
    return texts;
}

}  // namespace

QString SqlTitle(const QString& folder) {
    return QStringLiteral("SQL - ") + QDir::toNativeSeparators(folder);
}

QString SqlWindow::CanonicalFolder(const QString& folder) {
    // The canonical path follows links, so one folder reached by two ways has one history. It is
    // empty for a folder that does not exist, and the cleaned absolute path stands in.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

// m_history is made from m_folder, so the class has to declare m_folder before it: members are
// made in the order of their declaration, not of this list.
SqlWindow::SqlWindow(const QString& folder)
    : QMainWindow(nullptr, Qt::Window),
      m_folder(CanonicalFolder(folder)),
      m_history(m_folder),
      m_editor(new QPlainTextEdit),
      m_error(new browse::StatusPane(QStringLiteral("SQL error"))),
      m_model(new ResultsModel),
      m_view(new browse::BrowseView(*m_model)),
      m_tables(new QTreeWidget),
      m_progress(new QTimer(this)) {
    // The window has no parent to delete it. It deletes itself on closing, so it must be made with
    // new and not used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("sqlWindow"));
    setWindowTitle(SqlTitle(m_folder));
    setAccessibleName(SqlTitle(m_folder));
    // A Qt view does not own its model; as the view's child, the model goes with it.
    m_model->setParent(m_view);

    m_editor->setObjectName(QStringLiteral("queryText"));
    m_editor->setAccessibleName(QStringLiteral("Query text"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the editor for the next part of the window instead of putting in a tab character.
    m_editor->setTabChangesFocus(true);
    m_editor->setPlaceholderText(QStringLiteral("SELECT … FROM table  (Ctrl+Enter runs it)"));
    m_editor->setPlainText(m_history.Draft());
    m_editor->moveCursor(QTextCursor::End);

    m_error->setObjectName(QStringLiteral("sqlError"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setContentsMargins(6, 4, 6, 4);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, kErrorColor);
    m_error->setPalette(errorPalette);
    m_error->hide();

    m_view->setObjectName(QStringLiteral("results"));
    m_view->setAccessibleName(QStringLiteral("Results"));
    m_view->RecordScrollBar()->setAccessibleName(QStringLiteral("Results scroll bar"));
    m_view->horizontalHeader()->setSectionsMovable(false);
    m_view->OfferNoOrders();

    m_tables->setObjectName(QStringLiteral("tables"));
    m_tables->setAccessibleName(QStringLiteral("Tables"));
    m_tables->setColumnCount(2);
    m_tables->setHeaderLabels({QStringLiteral("Table"), QStringLiteral("Type")});
    m_tables->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tables->setToolTip(QStringLiteral("Double-click or Enter puts a name in the query"));
    connect(m_tables, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { InsertName(item); });

    auto* queryPart = new QWidget;
    auto* queryColumn = new QVBoxLayout(queryPart);
    queryColumn->setContentsMargins(0, 0, 0, 0);
    queryColumn->setSpacing(0);
    queryColumn->addWidget(m_editor, 1);
    queryColumn->addWidget(m_error);
    auto* resultsPart = new QWidget;
    auto* resultsRow = new QHBoxLayout(resultsPart);
    resultsRow->setContentsMargins(0, 0, 0, 0);
    resultsRow->setSpacing(0);
    resultsRow->addWidget(m_view, 1);
    resultsRow->addWidget(m_view->RecordScrollBar());
    auto* work = new QSplitter(Qt::Vertical);
    work->addWidget(queryPart);
    work->addWidget(resultsPart);
    work->setStretchFactor(0, 1);
    work->setStretchFactor(1, 3);
    auto* sides = new QSplitter(Qt::Horizontal);
    sides->addWidget(m_tables);
    sides->addWidget(work);
    sides->setStretchFactor(0, 0);
    sides->setStretchFactor(1, 1);
    sides->setSizes({240, 860});
    setCentralWidget(sides);
    // The tab order can be set only between widgets of one window, so this waits until the
    // splitters have put them all in it.
    setTabOrder(m_editor, m_view);
    setTabOrder(m_view, m_tables);
    for (QWidget* part : std::initializer_list<QWidget*>{m_editor, m_view, m_tables}) {
        new browse::FocusMark(*part);
    }

    // The actions and panes come first: ListTables writes to the state pane, and UpdateActions
    // uses the actions.
    createActions();
    createStatusBar();
    connect(m_progress, &QTimer::timeout, this, &SqlWindow::ShowProgress);
    ListTables();
    resize(1100, 700);
    UpdateActions();
    m_editor->setFocus();
}

// A query still running is stopped; its thread ends on its own.
SqlWindow::~SqlWindow() {
    // The job's message carries a bare pointer to this window, so the mailbox is closed before the
    // window goes. The job has its own shares of the connection and the spool, which live on until
    // it ends.
    m_mailbox->Close();
    if (m_running) {
        m_running->Interrupt();
    }
}

void SqlWindow::closeEvent(QCloseEvent* event) {
    // Saved as it stands, whether it was run or not, for the next window over this folder.
    m_history.KeepDraft(m_editor->toPlainText());
    QMainWindow::closeEvent(event);
}

void SqlWindow::createActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    m_save = file->addAction(QStringLiteral("&Save Rows As..."), this, &SqlWindow::OnSaveRows);
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);

    QMenu* query = menuBar()->addMenu(QStringLiteral("&Query"));
    m_run = query->addAction(QStringLiteral("&Run"), this, &SqlWindow::OnRun);
    // Qt takes the main Return key and the Enter key of the number pad as two keys.
    m_run->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return),
                         QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_run->setToolTip(QStringLiteral("Run the query (Ctrl+Enter)"));
    m_stop = query->addAction(QStringLiteral("&Stop"), this, &SqlWindow::OnStop);
    // The action is enabled only during a run, so at other times Esc does not stop anything.
    m_stop->setShortcut(QKeySequence(Qt::Key_Escape));
    m_stop->setToolTip(QStringLiteral("Stop the query (Esc)"));
    query->addSeparator();
    QAction* older =
        query->addAction(QStringLiteral("&Previous Query"), this, &SqlWindow::OnOlderQuery);
    older->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    QAction* newer =
        query->addAction(QStringLiteral("&Next Query"), this, &SqlWindow::OnNewerQuery);
    newer->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    m_historyMenu = query->addMenu(QStringLiteral("&History"));
    m_historyMenu->setObjectName(QStringLiteral("historyMenu"));
    // Queries are added between openings, so the menu is filled anew each time it is about to
    // show.
    connect(m_historyMenu, &QMenu::aboutToShow, this, &SqlWindow::ShowHistoryMenu);
    // Filled once here too, so that the menu is enabled or not according to the history just
    // loaded.
    ShowHistoryMenu();

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->addAction(QStringLiteral("&Main Window"), this, &SqlWindow::mainWindowWanted);
    for (QAction* action : {m_save, close, m_run, m_stop, older, newer}) {
        // The keys work while this window is the active one, which leaves them free for the
        // program's other windows.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    QToolBar* bar = addToolBar(QStringLiteral("Query"));
    bar->setObjectName(QStringLiteral("queryBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_run->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bar->addAction(m_run);
    bar->addAction(m_stop);
    bar->addSeparator();
    auto* history = new QToolButton;
    history->setText(QStringLiteral("History"));
    history->setMenu(m_historyMenu);
    history->setPopupMode(QToolButton::InstantPopup);
    history->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(history);
    bar->addSeparator();
    bar->addAction(m_save);
    // The bar makes a button for each action added to it, so this has to come after the last one.
    // Without focus of their own, the buttons leave the cursor in the editor when clicked.
    for (QWidget* button : bar->findChildren<QToolButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);
    }
}

void SqlWindow::createStatusBar() {
    statusBar()->setAccessibleName(QStringLiteral("SQL status"));
    m_statePane = new browse::StatusPane(QStringLiteral("Query"));
    m_rowsPane = new browse::StatusPane(QStringLiteral("Rows"));
    m_timePane = new browse::StatusPane(QStringLiteral("Time"));
    m_statePane->setObjectName(QStringLiteral("statePane"));
    m_rowsPane->setObjectName(QStringLiteral("rowsPane"));
    m_timePane->setObjectName(QStringLiteral("timePane"));
    statusBar()->addWidget(m_statePane, 1);
    statusBar()->addPermanentWidget(m_rowsPane);
    statusBar()->addPermanentWidget(m_timePane);
}

// The tables as SQL sees them, each with its columns and their declared
// types, the hidden ones last and apart.
void SqlWindow::ListTables() {
    // This connection serves the listing alone and ends with it; each run opens its own.
    sql::SqlConnection connection;
    const sql::FolderTables added = sql::AddFolderTables(connection, QFile::encodeName(m_folder).toStdString());
    m_tablePaths.clear();
    m_tables->clear();
    for (const sql::NamedTable& table : added.tables) {
        // Kept for OnSaveRows, which hands the paths to the export.
        m_tablePaths.push_back(table.path);
        auto* item = new QTreeWidgetItem(m_tables, {QString::fromStdString(table.name)});
        // The text to insert is kept apart from the name shown, as it may carry quotes. InsertName
        // reads it from here for tables and columns alike.
        item->setData(0, Qt::UserRole, NameInQuery(table.name));
        item->setToolTip(0, QString::fromStdString(table.path));
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        // If the columns cannot be read, TextRows gives no rows and the table is listed without
        // any.
        for (const auto& column :
             TextRows(connection, "PRAGMA table_xinfo(" + sql::QuotedName(table.name) + ")")) {
            // cid, name, type, notnull, dflt_value, pk, hidden
            auto* field = new QTreeWidgetItem(
                item, {QString::fromStdString(column[1]), QString::fromStdString(column[2])});
            field->setData(0, Qt::UserRole, NameInQuery(column[1]));
            // TextRows gives an integer as its digits, so a column that is not hidden reads "0"
            // here.
            if (column[6] != "0") {
                field->setForeground(0, QBrush(QColor(0x80, 0x80, 0x80)));
                field->setToolTip(0, QStringLiteral("Hidden: named in a query, not in *"));
            }
        }
    }
    m_statePane->setText(QStringLiteral("%1 tables").arg(added.tables.size()));
    if (!added.problems.empty()) {
        QStringList problems;
        for (const std::string& problem : added.problems) {
            problems << QString::fromStdString(problem);
        }
        m_error->setText(QStringLiteral("Left out: ") + problems.join(QStringLiteral("; ")));
        m_error->show();
    }
}

void SqlWindow::InsertName(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    // The name goes in at the cursor and replaces any selected text.
    m_editor->insertPlainText(item->data(0, Qt::UserRole).toString());
}

void SqlWindow::ShowHistoryMenu() {
    m_historyMenu->clear();
    const QStringList& queries = m_history.Queries();
    // Newest first. The index is signed so that the loop can end at -1, which is also where an
    // empty history starts.
    for (qsizetype i = queries.size() - 1; i >= 0; --i) {
        // Line breaks and runs of spaces become single spaces, to make one line for the menu; the
        // query itself is kept whole for ShowQuery.
        QString text = queries[i].simplified();
        if (text.size() > 80) {
            text = text.left(80) + QChar(0x2026);
        }
        // A single ampersand would mark the next letter as the item's key, so each is doubled,
        // after the cut so that no pair is split. Choosing a query here does not move the place
        // from which Previous and Next go on.
        m_historyMenu->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")), this,
                                 [this, query = queries[i]] { ShowQuery(query); });
    }
    m_historyMenu->menuAction()->setEnabled(!queries.isEmpty());
}

void SqlWindow::ShowQuery(const QString& query) {
    m_editor->setPlainText(query);
    m_editor->moveCursor(QTextCursor::End);
    // The mark and message belong to the text just replaced.
    ClearError();
}

void SqlWindow::OnOlderQuery() {
    // The editor's text is handed over so that the history can put it aside when this step leaves
    // the text being written.
    if (const std::optional<QString> query = m_history.Older(m_editor->toPlainText())) {
        ShowQuery(*query);
    }
}

void SqlWindow::OnNewerQuery() {
    if (const std::optional<QString> query = m_history.Newer()) {
        ShowQuery(*query);
    }
}

void SqlWindow::UpdateActions() {
    m_run->setEnabled(!Running());
    m_stop->setEnabled(Running());
    // m_spool is looked at only once m_complete is set, which happens at the end of a run; before
    // the first one there may be no spool.
    m_save->setEnabled(!Running() && m_complete && m_spool->HasColumns());
}

void SqlWindow::OnRun() {
    const QString text = m_editor->toPlainText();
    // One query at a time: the members set below belong to a single run. A blank text does nothing
    // and does not enter the history.
    if (Running() || text.trimmed().isEmpty()) {
        return;
    }
    m_history.Add(text);
    // Saved before the run as well as on closing, so that the text is kept even if the program
    // ends during the query.
    m_history.KeepDraft(text);
    ClearError();
    const std::string query = text.toStdString();
    // With a new connection each time, nothing a query leaves in one, such as a temporary table,
    // reaches the next, and the folder's tables are added anew for each run.
    auto connection = std::make_shared<sql::SqlConnection>();
    sql::AddFolderTables(*connection, QFile::encodeName(m_folder).toStdString());
    auto spool = std::make_shared<sql::ResultSpool>();
    m_spool = spool;
    // The editor can be changed while the query runs, so the text that was run is kept for placing
    // an error.
    m_shownQuery = query;
    // The spool is still empty, so the grid is too until ShowProgress calls Refresh.
    m_model->Show(spool);
    m_running = connection;
    m_stopped = false;
    m_fitted = false;
    m_complete = false;
    // A new number for each run, copied into the job: an end that arrives with an older number is
    // dropped.
    const std::uint64_t generation = ++m_generation;
    m_clock.start();
    m_statePane->setText(QStringLiteral("Running\u2026"));
    m_rowsPane->clear();
    m_timePane->clear();
    m_progress->start(kProgressMilliseconds);
    UpdateActions();
    // The job holds the connection and the spool by shared pointers, so they last as long as it
    // does. It does not use the window itself: the pointer is passed on for the posted call.
    m_job.Start([connection, spool, query, mailbox = m_mailbox, window = this,
                 generation](const std::atomic<bool>&) {
        std::optional<sql::SqlError> error = connection->Run(query, *spool);
        // Finish is called after a failed query too, since the rows it gave before failing are
        // still shown.
        const bool spooled = spool->Finish();
        const std::int64_t unreadable = connection->Unreadable();
        mailbox->Post([window, generation, error = std::move(error), unreadable, spooled] {
            if (window->m_generation == generation) {
                window->RunEnded(error, unreadable, !spooled);
            }
        });
    });
}

void SqlWindow::OnStop() {
    if (m_running) {
        // Interrupt only asks the query to end. The window stays in its running state until
        // RunEnded, where this flag tells a stop from a failure.
        m_stopped = true;
        m_running->Interrupt();
        m_statePane->setText(QStringLiteral("Stopping\u2026"));
    }
}

void SqlWindow::ShowProgress() {
    // First, because the row count and the column fit below both go by the model's count.
    m_model->Refresh();
    // Until the columns are known the pane stays empty instead of showing 0 rows.
    if (m_spool && m_spool->HasColumns()) {
        m_rowsPane->setText(QStringLiteral("%1 rows").arg(browse::Count(m_model->PositionCount())));
    }
    m_timePane->setText(Seconds(m_clock.elapsed()));
    FitColumns(false);
}

void SqlWindow::FitColumns(bool ended) {
    const std::int64_t rows = std::min(m_model->PositionCount(), kFittedRows);
    // With 150 rows a running query waits for more, while one that has ended is fitted to those
    // 150; with 5000 the first 200 are used. It is done once a run, so that widths the user sets
    // afterwards are not undone.
    if (m_fitted || m_model->columnCount() == 0 || (!ended && rows < kFittedRows)) {
        return;
    }
    // Set before the read, so that a failed one is not tried again at each tick of the timer.
    m_fitted = true;
    std::vector<std::vector<sql::SpooledValue>> values(static_cast<std::size_t>(rows));
    if (!m_spool->ReadRows(0, values)) {
        return;
    }
    std::vector<std::vector<records::DisplayCell>> sample;
    for (const auto& row : values) {
        std::vector<records::DisplayCell>& cells = sample.emplace_back();
        for (const sql::SpooledValue& value : row) {
            // The widths are measured on the text the cells show, cut long texts and NULL
            // included.
            cells.push_back({ShownValue(value).toStdString()});
        }
    }
    m_view->FitColumns(sample);
}

void SqlWindow::RunEnded(std::optional<sql::SqlError> error, std::int64_t unreadable,
                         bool spoolFailed) {
    m_progress->stop();
    // Dropped before UpdateActions below, so that the actions see the run as over.
    m_running.reset();
    // Taken before the last rows are read, so that the time shown does not include that work.
    const qint64 took = m_clock.elapsed();
    // Takes over the rows that came in since the last tick; a short query may have had no tick at
    // all.
    m_model->Refresh();
    if (m_spool->HasColumns()) {
        m_rowsPane->setText(QStringLiteral("%1 rows").arg(browse::Count(m_model->PositionCount())));
    } else {
        m_rowsPane->clear();
    }
    m_timePane->setText(Seconds(took));
    // Results of fewer than 200 rows get their widths here, as no more will come.
    FitColumns(true);
    // Save Rows writes the rows shown: those of a query that ran to its end,
    // or of one the user stopped, never of one that failed part way.
    m_complete = (!error || m_stopped) && !spoolFailed;
    QString state;
    // Both are needed: a query that reached its end before the stop took effect gives no error and
    // is reported as done.
    if (m_stopped && error) {
        state = QStringLiteral("Stopped: the rows it gave so far are shown");
    } else if (error) {
        state = QStringLiteral("Failed");
        ShowError(m_shownQuery, *error);
    } else if (spoolFailed) {
        state = QStringLiteral("The rows did not fit in the temporary folder: those kept are shown");
    } else if (!m_spool->HasColumns()) {
        state = QStringLiteral("Done: the query gives no rows");
    } else {
        state = QStringLiteral("Done");
    }
    // This and the next note are added to whichever state was chosen above, so one line can carry
    // both.
    if (m_spool->LaterRows() > 0) {
        state += QStringLiteral("; the %1 rows of later statements are not shown")
                     .arg(browse::Count(m_spool->LaterRows()));
    }
    if (unreadable > 0) {
        state += QStringLiteral("; %1 values could not be read and are shown as NULL")
                     .arg(browse::Count(unreadable));
    }
    m_statePane->setText(state);
    UpdateActions();
}

// SQLite names the place of an error by a byte of the query: the editor
// marks the character there and puts its cursor on it.
void SqlWindow::ShowError(const std::string& query, const sql::SqlError& error) {
    QString text = QString::fromStdString(error.message);
    if (error.offset) {
        // Held to the length of the query, so that the text before the error is never read past
        // its end.
        const std::size_t bytes = std::min(static_cast<std::size_t>(*error.offset), query.size());
        const QString before = QString::fromUtf8(query.data(), static_cast<qsizetype>(bytes));
        // The message counts whole characters, from 1. In "SELECT é, x" the x is at byte 11, as é
        // takes two; the 10 characters before it make it character 11.
        text += QStringLiteral(" (at character %1)").arg(before.toUcs4().size() + 1);
        // The document's count includes the end of its last paragraph, which is no character of
        // the text.
        const int length = m_editor->document()->characterCount() - 1;
        // The cursor counts UTF-16 units, as size() does, so a character outside the basic plane
        // counts as two here and as one in the message. The limit also holds when the editor now
        // has a shorter text than the one run.
        int position = std::min(static_cast<int>(before.size()), length);
        // At the end of the text the mark goes on its last character.
        const int marked = position < length ? 1 : 0;
        // In a text of 20 characters, an error at its end moves from 20 to 19, and the selection
        // below covers 19 to 20. In an empty text nothing is selected.
        if (marked == 0 && position > 0) {
            position -= 1;
        }
        QTextCursor at(m_editor->document());
        at.setPosition(position);
        at.setPosition(position + (length > 0 ? 1 : 0), QTextCursor::KeepAnchor);
        QTextEdit::ExtraSelection mark;
        mark.cursor = at;
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(kErrorColor);
        mark.format.setBackground(QColor(0xFF, 0xE0, 0xD0));
        m_editor->setExtraSelections({mark});
        // A second cursor without a selection, so that typing at the error does not replace the
        // marked character.
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(position);
        m_editor->setTextCursor(cursor);
    }
    m_error->setText(text);
    m_error->show();
}

void SqlWindow::ClearError() {
    m_editor->setExtraSelections({});
    m_error->clear();
    m_error->hide();
}

void SqlWindow::OnSaveRows() {
    // The action is enabled only for a complete result with columns, so past this check there is a
    // spool to write.
    if (!m_save->isEnabled()) {
        return;
    }
    std::vector<browse::SavedForm> forms = browse::RowsSaveForms();
    // JSON Lines is offered here on top of the forms the rows dialog shares.
    forms.push_back({QStringLiteral("JSON Lines Files (*.jsonl)|*.jsonl"), ".jsonl",
                     writers::RowFormat::JsonLines});
    const std::optional<browse::RowsTarget> target = browse::ChooseRowsTarget(this, forms);
    if (!target) {
        return;
    }
    writers::RowsExportOutcome outcome;
    {
        // The block ends the progress dialog before the outcome is told.
        ExportProgressDialog progress(this);
        outcome = sql::ExportSpool(*m_spool, target->format, target->path, m_tablePaths,
                                   progress.AsProgress());
    }
    browse::TellRowsSaved(outcome, *target, this);
}

}  // namespace tabulon::sqlwindow
