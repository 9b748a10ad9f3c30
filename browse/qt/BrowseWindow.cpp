#include "BrowseWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

#include "BrowseModel.h"
#include "ColumnSample.h"
#include "DroppedTables.h"
#include "ExportProgressDialog.h"
#include "FieldType.h"
#include "FileDialog.h"
#include "FilterBar.h"
#include "FocusMark.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "Profile.h"
#include "QuestionBox.h"
#include "RecordDetails.h"
#include "RecordFilter.h"
#include "RowFilter.h"
#include "RowsExport.h"
#include "SaveTarget.h"
#include "StatusPane.h"
#include "ValueText.h"

namespace tabulon::browse {

namespace {

// A copy of more cells than this would make a clipboard no program pastes.
constexpr std::int64_t kLargestCopy = 1000000;

const QString kTableFilter =
    QStringLiteral("dBase,FoxPro,xBase Files (*.dbf)|*.dbf|All Files (*)|*||");

// The types Save Rows As writes, in its dialog's order.
struct SavedType {
    const char* filter;
    std::string_view extension;
    writers::RowsFormat format;
};
constexpr SavedType kSavedTypes[] = {
    {"CSV Files (*.csv)|*.csv", ".csv", writers::RowsFormat::Csv},
    {"Excel Files (*.xlsx)|*.xlsx", ".xlsx", writers::RowsFormat::Workbook},
};
// Where the width the user gives the detail pane is kept, for every table.
const QString kDetailsWidthKey = QStringLiteral("Browse/DetailsWidth");

// Of the window's width, what the detail pane takes at most until the user
// widens it: wider values wrap.
constexpr int kWidestDetailsPercent = 28;

std::optional<int> SavedDetailsWidth() {
    const QVariant saved = platform::ProgramProfile().Open()->value(kDetailsWidthKey);
    bool valid = false;
    const int width = saved.toInt(&valid);
    return valid && width > 0 ? std::optional<int>(width) : std::nullopt;
}

QString Count(std::int64_t n) {
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(n));
}

// A value as copied: its text form on one line, so that the copy stays one
// row per record and one cell per tab.
std::string CopiedText(const CellValue& value, const TextDecoder& decoder) {
    std::string text;
    AppendValueText(text, value, decoder);
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

QString BrowseTitle(const std::string& path) {
    return QStringLiteral("Browse - ") + QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

BrowseWindow* BrowseWindow::Open(const std::string& path, const CodePageInfo* chosenCodePage) {
    errno = 0;
    Result<Table> table = Table::Open(path);
    if (!table) {
        // A file that could not be opened says why in the system's words.
        const std::string why = table.Error() == TableError::NotOpened && errno != 0
                                    ? std::string(std::strerror(errno)) + "."
                                    : TableErrorMessage(table.Error(), path);
        // Over the window the table was asked for from, if any.
        platform::ShowMessageBox(QStringLiteral("%1 cannot be browsed.\n\n%2")
                                     .arg(QDir::toNativeSeparators(QFile::decodeName(path.c_str())),
                                          QString::fromStdString(why).trimmed()),
                                 platform::OwnerWindow(QApplication::activeWindow()));
        return nullptr;
    }
    return new BrowseWindow(path, std::move(*table), chosenCodePage);
}

// A window of its own, no other's child: the program ends when the last of
// its windows closes, whether the main window has been shown or not.
BrowseWindow::BrowseWindow(std::string path, Table table, const CodePageInfo* chosenCodePage)
    : QMainWindow(nullptr, Qt::Window),
      m_path(std::move(path)),
      m_table(std::move(table)),
      m_identity(IdentityOfOpenFile(m_table.Descriptor())),
      m_tableCodePage(m_table.DetectCodePage()),
      m_chosenCodePage(chosenCodePage) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("browseWindow"));
    setWindowTitle(BrowseTitle(m_path));
    setAccessibleName(BrowseTitle(m_path));
    setAcceptDrops(true);

    m_cache = std::make_unique<RowCache>(m_table, *ShownCodePage().info);
    m_model = new BrowseModel(*m_cache, this);
    m_view = new BrowseView(*m_model);

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createProblemsBar();
    column->addWidget(m_problemsBar);
    QStringList names;
    for (int shown = 0; shown < m_model->columnCount(); ++shown) {
        names << m_model->headerData(shown, Qt::Horizontal).toString();
    }
    m_filterBar = new FilterBar(m_cache->Columns(), names);
    column->addWidget(m_filterBar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_view, 1);
    row->addWidget(m_view->RecordScrollBar());
    column->addLayout(row, 1);
    setCentralWidget(central);

    m_details = new RecordDetails(m_table);
    m_detailsDock = new QDockWidget(QStringLiteral("Record Details"), this);
    m_detailsDock->setObjectName(QStringLiteral("recordDetailsDock"));
    m_detailsDock->setAccessibleName(QStringLiteral("Record details"));
    m_detailsDock->setWidget(m_details);
    addDockWidget(Qt::RightDockWidgetArea, m_detailsDock);
    setTabOrder(m_view, m_details->Form());
    new FocusMark(*m_view);
    new FocusMark(*m_details->Form());

    createActions();
    createStatusBar();
    connect(m_view, &BrowseView::currentRecordChanged, this, &BrowseWindow::ShowCurrentRecord);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &BrowseWindow::OnHeadingClicked);
    connect(m_view, &BrowseView::orderRequested, this, &BrowseWindow::SortBy);
    connect(m_filterBar, &FilterBar::filterChanged, this, &BrowseWindow::ApplyFilter);
    connect(m_filterBar, &FilterBar::recordsWanted, m_view,
            [this] { m_view->setFocus(Qt::ShortcutFocusReason); });
    resize(1100, 680);
    resizeDocks({m_detailsDock},
                {SavedDetailsWidth().value_or(std::min(m_details->FittingWidth(m_cache->Decoder()),
                                                       width() * kWidestDetailsPercent / 100))},
                Qt::Horizontal);
    m_detailsDock->installEventFilter(this);
    m_view->FitColumns(
        SampleRows(m_table, m_cache->Columns(), m_cache->RowCount(), m_cache->Decoder()));
    ShowCurrentRecord(0);
    m_view->setFocus();
    StartSurvey();
}

// The widgets and the model read the table through the cache, so they go
// before the members they read, not after them with the other children.
BrowseWindow::~BrowseWindow() {
    m_job.StopAndWait();
    m_surveyJob.StopAndWait();
    delete m_detailsDock;
    delete takeCentralWidget();
    delete m_model;
}

void BrowseWindow::createActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open..."), this, &BrowseWindow::OnOpenTable);
    open->setShortcut(QKeySequence::Open);
    m_recentMenu = file->addMenu(QStringLiteral("Recent &Tables"));
    ShowRecentTables({});
    file->addSeparator();
    QAction* save =
        file->addAction(QStringLiteral("&Save Rows As..."), this, &BrowseWindow::OnSaveRows);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* copy = edit->addAction(QStringLiteral("&Copy"), this, &BrowseWindow::OnCopy);
    copy->setShortcut(QKeySequence::Copy);
    QAction* selectAll =
        edit->addAction(QStringLiteral("Select &All"), m_view, &BrowseView::SelectAllRecords);
    selectAll->setShortcut(QKeySequence::SelectAll);

    QAction* find = edit->addAction(QStringLiteral("&Filter"), this, [this] {
        m_filterBar->TextBox()->setFocus(Qt::ShortcutFocusReason);
        m_filterBar->TextBox()->selectAll();
    });
    find->setShortcut(QKeySequence::Find);
    QAction* stop =
        edit->addAction(QStringLiteral("&Stop Sort or Filter"), this, &BrowseWindow::OnStop);
    stop->setShortcut(QKeySequence(Qt::Key_Escape));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* details = m_detailsDock->toggleViewAction();
    details->setText(QStringLiteral("Record &Details"));
    details->setShortcut(QKeySequence(Qt::Key_F4));
    view->addAction(details);

    m_problemsAction =
        view->addAction(QStringLiteral("Table &Problems..."), this, &BrowseWindow::OnShowProblems);
    m_problemsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_problemsAction->setEnabled(false);
    createEncodingMenu(*view);

    QMenu* go = menuBar()->addMenu(QStringLiteral("&Go"));
    QAction* goTo =
        go->addAction(QStringLiteral("&Go to Record..."), this, &BrowseWindow::OnGoToRecord);
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->addAction(QStringLiteral("&Main Window"), this, &BrowseWindow::mainWindowWanted);
    for (QAction* action :
         {open, save, close, copy, selectAll, find, stop, details, m_problemsAction, goTo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

// The choices only say which code page the texts are shown in; each keeps
// the table's own first, whatever the main window shows its listing in.
void BrowseWindow::createEncodingMenu(QMenu& view) {
    m_encodingMenu = view.addMenu(QStringLiteral("&Encoding"));
    m_encodingActions = new QActionGroup(this);
    const auto add = [this](const QString& text, const QString& tip, const CodePageInfo* page) {
        QAction* action = m_encodingActions->addAction(text);
        action->setStatusTip(tip);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, page] {
            UseChosenCodePage(page);
            emit codePageChosen(page);
        });
        m_encodingMenu->addAction(action);
    };
    add(QStringLiteral("&Table's Own (%1)")
            .arg(QString::fromLatin1(m_tableCodePage.info->menuName)),
        QStringLiteral("Show the texts in the code page the table names, else Windows-1252"),
        nullptr);
    m_encodingMenu->addSeparator();
    for (const CodePageInfo& codePage : KnownCodePages()) {
        add(QString::fromLatin1(codePage.menuName),
            QStringLiteral("Show the texts in this code page"), &codePage);
    }
}

// An entry may be the one whose choice led here: it goes once that is done.
void BrowseWindow::ShowRecentTables(const QStringList& paths) {
    for (QAction* entry : m_recentMenu->actions()) {
        m_recentMenu->removeAction(entry);
        entry->deleteLater();
    }
    for (int i = 0; i < paths.size(); ++i) {
        m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(
                QDir::toNativeSeparators(paths[i]).replace(QLatin1Char('&'), QStringLiteral("&&"))),
            this, [this, path = paths[i]] { emit tablesToBrowse({path}); });
    }
    m_recentMenu->menuAction()->setEnabled(!paths.isEmpty());
}

void BrowseWindow::OnOpenTable() {
    const std::optional<QString> path = platform::ChooseFileToOpen(
        this, kTableFilter, platform::FileMustExist::Yes, QStringLiteral("Open Table"));
    if (path) {
        emit tablesToBrowse({*path});
    }
}

void BrowseWindow::createStatusBar() {
    statusBar()->setAccessibleName(QStringLiteral("Browse status"));
    m_recordPane = new StatusPane(QStringLiteral("Current record"));
    m_countPane = new StatusPane(QStringLiteral("Record count"));
    m_countPane->setText(QStringLiteral("%1 records").arg(Count(m_model->RecordCount())));
    m_deletedPane = new StatusPane(QStringLiteral("Deleted records"));
    m_deletedPane->hide();
    m_codePagePane = new StatusPane(QStringLiteral("Code page"));
    m_jobPane = new StatusPane(QStringLiteral("Progress"));
    m_recordPane->setObjectName(QStringLiteral("recordPane"));
    m_countPane->setObjectName(QStringLiteral("countPane"));
    m_deletedPane->setObjectName(QStringLiteral("deletedPane"));
    m_codePagePane->setObjectName(QStringLiteral("codePagePane"));
    m_jobPane->setObjectName(QStringLiteral("jobPane"));
    for (QLabel* pane : {m_recordPane, m_countPane, m_deletedPane, m_codePagePane, m_jobPane}) {
        statusBar()->addWidget(pane);
    }
    UseChosenCodePage(m_chosenCodePage);
}

void BrowseWindow::createProblemsBar() {
    m_problemsBar = new QFrame;
    m_problemsBar->setObjectName(QStringLiteral("tableProblems"));
    m_problemsBar->setAccessibleName(QStringLiteral("Table problems"));
    m_problemsBar->setAutoFillBackground(true);
    QPalette palette = m_problemsBar->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    m_problemsBar->setPalette(palette);
    auto* layout = new QHBoxLayout(m_problemsBar);
    m_problemsText = new StatusPane(QStringLiteral("Table problems"));
    m_problemsText->setWordWrap(true);
    m_problemsDetails = new QPushButton(QStringLiteral("&Details..."));
    layout->addWidget(m_problemsText, 1);
    layout->addWidget(m_problemsDetails);
    connect(m_problemsDetails, &QPushButton::clicked, this, &BrowseWindow::OnShowProblems);
    m_problemsBar->hide();
}

// In this order: the one chosen in this window, the table's own (a .cpg file,
// then the header's language driver), Windows-1252.
CodePage BrowseWindow::ShownCodePage() const {
    return m_chosenCodePage ? CodePage{m_chosenCodePage, CodePageSource::Chosen} : m_tableCodePage;
}

void BrowseWindow::UseChosenCodePage(const CodePageInfo* chosenCodePage) {
    m_chosenCodePage = chosenCodePage;
    const CodePage shown = ShownCodePage();
    if (&m_cache->ShownCodePage() != shown.info) {
        const std::int64_t current = m_view->CurrentRecord();
        m_model->UseCodePage(*shown.info);
        m_view->GoToRecord(current);
    }
    // The menu lists the table's own, then every known code page in order.
    const std::size_t item =
        chosenCodePage ? 1 + static_cast<std::size_t>(chosenCodePage - KnownCodePages().data()) : 0;
    m_encodingActions->actions()[static_cast<qsizetype>(item)]->setChecked(true);
    m_codePagePane->setText(QString::fromStdString(DescribeCodePage(shown)));
    ShowCurrentRecord(m_view->CurrentRecord());
}

void BrowseWindow::ShowCurrentRecord(std::int64_t record) {
    if (record < 0) {
        m_recordPane->setText(QStringLiteral("No records"));
        m_details->ShowRecord(-1, m_cache->Decoder());
        return;
    }
    m_recordPane->setText(QStringLiteral("Record %1").arg(record));
    m_details->ShowRecord(record, m_cache->Decoder());
}

void BrowseWindow::OnGoToRecord() {
    if (m_model->RecordCount() == 0) {
        return;
    }
    bool accepted = false;
    const int last =
        static_cast<int>(std::min<std::int64_t>(m_model->RecordCount() - 1, INT32_MAX));
    const int record =
        QInputDialog::getInt(this, QStringLiteral("Go to Record"),
                             QStringLiteral("Record number (0 to %1):").arg(Count(last)),
                             static_cast<int>(std::max<std::int64_t>(m_view->CurrentRecord(), 0)),
                             0, last, 1, &accepted);
    if (accepted && !m_view->GoToRecord(record)) {
        statusBar()->showMessage(
            QStringLiteral("Record %1 is not among the rows shown.").arg(record), 8000);
    }
}

// The selected cells as tab-separated text, one line per record, in the
// columns' order on screen.
void BrowseWindow::OnCopy() {
    const TableCell start = m_view->SelectionStart();
    const TableCell end = m_view->SelectionEnd();
    if (m_model->RecordCount() == 0 || m_model->columnCount() == 0) {
        return;
    }
    const std::int64_t columns = end.column - start.column + 1;
    if ((end.position - start.position + 1) * columns > kLargestCopy) {
        statusBar()->showMessage(
            QStringLiteral("The selection is too large to copy: at most %1 cells can be copied.")
                .arg(Count(kLargestCopy)),
            8000);
        return;
    }
    std::vector<const Column*> shown;
    const QHeaderView& header = *m_view->horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (logical >= start.column && logical <= end.column) {
            shown.push_back(m_cache->Columns()[static_cast<std::size_t>(logical)]);
        }
    }
    const DecodeContext context = m_table.Decoding();
    std::string text;
    std::vector<char> buffer;
    for (std::int64_t position = start.position; position <= end.position; ++position) {
        const std::optional<std::string_view> record =
            m_table.RecordAt(m_model->RecordOf(position), buffer);
        if (!record) {
            continue;
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            text += i ? "\t" : "";
            text += CopiedText(DecodeField(*shown[i], *record, context), m_cache->Decoder());
        }
        text += '\n';
    }
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

void BrowseWindow::StartSurvey() {
    m_surveyJob.Start([this](const std::atomic<bool>& stop) {
        std::optional<TableSurvey> survey =
            SurveyTable(m_table, [&stop](std::int64_t, std::int64_t) { return !stop.load(); });
        if (survey) {
            QMetaObject::invokeMethod(
                this, [this, result = *survey] { ShowSurvey(result); }, Qt::QueuedConnection);
        }
    });
}

void BrowseWindow::ShowSurvey(const TableSurvey& survey) {
    m_survey = survey;
    if (!survey.findings.empty()) {
        m_problemsText->setText(QString::fromStdString(SummarizeFindings(survey.findings)));
        m_problemsBar->show();
        m_problemsAction->setEnabled(true);
    }
    if (survey.deletedRecords > 0) {
        m_deletedPane->setText(QStringLiteral("%1 deleted").arg(Count(survey.deletedRecords)));
        m_deletedPane->show();
    }
}

void BrowseWindow::ShowProgress(const QString& what, std::int64_t done, std::int64_t total) {
    m_jobPane->setText(total > 0 ? QStringLiteral("%1: %2%").arg(what).arg(done * 100 / total)
                                 : what);
}

void BrowseWindow::ShowRowCount() {
    const QString all = Count(m_model->RecordCount());
    m_countPane->setText(m_matches
                             ? QStringLiteral("%1 of %2 records")
                                   .arg(Count(static_cast<std::int64_t>(m_matches->size())), all)
                             : QStringLiteral("%1 records").arg(all));
}

// The rows the filter keeps (every record without one), in file order, at once.
void BrowseWindow::ShowUnsorted() {
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    if (m_matches) {
        m_model->ShowRecords(*m_matches);
    } else {
        m_model->ShowAllRecords();
    }
    m_view->RestartRows();
}

void BrowseWindow::OnHeadingClicked(int column) {
    if (!m_sort || m_sort->column != column) {
        SortBy(column, RowOrder::Ascending);
    } else {
        SortBy(column, m_sort->ascending ? RowOrder::Descending : RowOrder::FileOrder);
    }
}

void BrowseWindow::SortBy(int column, RowOrder order) {
    if (order == RowOrder::FileOrder) {
        if (!m_sort) {
            return;
        }
        m_sort.reset();
        m_sortWaits = false;
        if (m_filterDone) {
            m_job.Stop();
            ++m_generation;
        }
        m_jobPane->clear();
        ShowUnsorted();
        return;
    }
    const bool ascending = order == RowOrder::Ascending;
    if (m_sort && m_sort->column == column && m_sort->ascending == ascending) {
        return;
    }
    m_sort = SortOrder{column, ascending};
    StartSort();
}

// The view keeps showing what it showed until the sorted order is there; a
// filter still running is let finish, and its matches are then sorted.
void BrowseWindow::StartSort() {
    if (!m_filterDone) {
        m_sortWaits = true;
        return;
    }
    m_sortWaits = false;
    const SortOrder order = *m_sort;
    const Column& column = *m_cache->Columns()[static_cast<std::size_t>(order.column)];
    std::optional<RecordList> records = m_matches;
    const CodePageInfo& codePage = m_cache->ShownCodePage();
    ShowProgress(QStringLiteral("Sorting"), 0, 1);
    const std::uint64_t generation = ++m_generation;
    m_job.Start([this, &column, order, records = std::move(records), &codePage,
                 generation](const std::atomic<bool>& stop) {
        std::optional<RecordList> sorted = SortRecords(
            m_table, column, order.ascending, records ? &*records : nullptr, TextCollation(),
            codePage, [this, &stop, generation](std::int64_t done, std::int64_t total) {
                PostIfCurrent(generation, [this, done, total] {
                    ShowProgress(QStringLiteral("Sorting"), done, total);
                });
                return !stop.load();
            });
        if (sorted) {
            PostIfCurrent(generation, [this, result = std::move(*sorted)]() mutable {
                ShowSorted(std::move(result));
            });
        }
    });
}

void BrowseWindow::ShowSorted(RecordList sorted) {
    if (!m_sort) {
        return;
    }
    const std::int64_t current = m_view->CurrentRecord();
    m_model->ShowRecords(std::move(sorted));
    QHeaderView& header = *m_view->horizontalHeader();
    header.setSortIndicatorShown(true);
    header.setSortIndicator(m_sort->column,
                            m_sort->ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_jobPane->clear();
    if (current < 0 || !m_view->GoToRecord(current)) {
        m_view->RestartRows();
    }
}

// A filter shows its matches as they are found; a sort waits for all of them.
void BrowseWindow::ApplyFilter() {
    m_job.Stop();
    ++m_generation;
    const std::vector<Condition> conditions = m_filterBar->Conditions();
    const bool showDeleted = m_filterBar->ShowsDeleted();
    m_filterBar->TextBox()->setStyleSheet(QString());
    m_filterBar->TextBox()->setToolTip(QString());
    if (conditions.empty() && showDeleted) {
        m_matches.reset();
        m_filterDone = true;
        m_jobPane->clear();
        ShowRowCount();
        if (m_sort) {
            StartSort();
        }
        ShowUnsorted();
        return;
    }
    std::string why;
    std::optional<RowFilter> filter =
        RowFilter::Make(m_table, conditions, showDeleted, m_cache->ShownCodePage(), &why);
    if (!filter) {
        m_filterBar->TextBox()->setStyleSheet(QStringLiteral("color: #B03A00"));
        m_filterBar->TextBox()->setToolTip(QString::fromStdString(why));
        m_jobPane->setText(QString::fromStdString(why));
        return;
    }
    m_matches.emplace();
    m_filterDone = false;
    ShowRowCount();
    if (!m_sort) {
        ShowUnsorted();
    }
    ShowProgress(QStringLiteral("Filtering"), 0, 1);
    const std::uint64_t generation = ++m_generation;
    m_job.Start([this, filter = std::move(*filter), generation](const std::atomic<bool>& stop) {
        const bool done = FilterRecords(
            m_table, filter,
            [this, &stop, generation](std::int64_t done, std::int64_t total) {
                PostIfCurrent(generation, [this, done, total] {
                    ShowProgress(QStringLiteral("Filtering"), done, total);
                });
                return !stop.load();
            },
            [this, generation](RecordList batch) {
                PostIfCurrent(generation, [this, batch = std::move(batch)] {
                    m_matches->insert(m_matches->end(), batch.begin(), batch.end());
                    if (!m_sort) {
                        m_model->AppendRecords(batch);
                    }
                    ShowRowCount();
                });
            });
        PostIfCurrent(generation, [this, done] {
            m_filterDone = true;
            m_jobPane->setText(done ? QString() : QStringLiteral("Filter stopped"));
            if (m_sort) {
                StartSort();
            }
        });
    });
}

void BrowseWindow::OnStop() {
    if (!Busy()) {
        return;
    }
    m_job.Stop();
    ++m_generation;
    m_sortWaits = false;
    m_filterDone = true;
    // The sort is the one on display, if any, not the one stopped.
    const QHeaderView& header = *m_view->horizontalHeader();
    if (header.isSortIndicatorShown()) {
        m_sort = SortOrder{header.sortIndicatorSection(),
                           header.sortIndicatorOrder() == Qt::AscendingOrder};
    } else {
        m_sort.reset();
    }
    m_jobPane->setText(QStringLiteral("Stopped"));
}

void BrowseWindow::OnSaveRows() {
    if (Busy()) {
        statusBar()->showMessage(
            QStringLiteral("A sort or filter is still running: wait for it, or stop it with Esc."),
            8000);
        return;
    }
    QString filter;
    std::vector<std::string_view> extensions;
    for (const SavedType& type : kSavedTypes) {
        filter += QString::fromLatin1(type.filter) + QLatin1Char('|');
        extensions.push_back(type.extension);
    }
    const std::optional<platform::SaveAnswer> answer =
        platform::ChooseFileToSave(this, filter + QLatin1Char('|'), QStringLiteral("Save Rows As"));
    if (!answer) {
        return;
    }
    const SaveTarget saved =
        ResolveSaveTarget(QFile::encodeName(answer->path).toStdString(), extensions,
                          static_cast<std::size_t>(answer->filterIndex));
    const QString path = QFile::decodeName(saved.path.c_str());
    const QFileInfo target(path);
    if (target.exists() && !target.isDir() &&
        !platform::AskYesNo(
            QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(path),
            this)) {
        return;
    }
    std::vector<const Column*> columns;
    const QHeaderView& header = *m_view->horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        if (!header.isSectionHidden(header.logicalIndex(visual))) {
            columns.push_back(
                m_cache->Columns()[static_cast<std::size_t>(header.logicalIndex(visual))]);
        }
    }
    const writers::RowsFormat format = kSavedTypes[saved.type].format;
    writers::RowsExportOutcome outcome;
    {
        ExportProgressDialog progress(this);
        outcome = writers::ExportRows(
            m_table, columns, m_model->Order(), format, saved.path, m_cache->ShownCodePage(),
            [&progress](std::int64_t done, std::int64_t total) {
                return progress.Continue(
                    static_cast<std::int32_t>(std::min<std::int64_t>(done, INT32_MAX)),
                    static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX)));
            });
    }
    if (outcome.end == writers::RowsExportOutcome::End::Stopped) {
        return;
    }
    if (!outcome) {
        platform::ShowMessageBox(QString::fromStdString(outcome.message), this);
        return;
    }
    QString done = QStringLiteral("%1 rows saved to %2.").arg(Count(outcome.rows), path);
    if (!outcome.message.empty()) {
        done += QLatin1Char(' ') + QString::fromStdString(outcome.message);
    }
    platform::ShowMessageBox(done, this);
}

// Every finding, one a line, as check prints them.
void BrowseWindow::OnShowProblems() {
    if (!m_survey || m_survey->findings.empty()) {
        return;
    }
    QString text = QStringLiteral("What is wrong with %1:\n").arg(BrowseTitle(m_path).mid(9));
    for (const Finding& finding : m_survey->findings) {
        text += QStringLiteral("\n%1: %2")
                    .arg(QString::fromLatin1(FindingKindName(finding.kind)),
                         QString::fromStdString(finding.text));
    }
    platform::ShowMessageBox(text, this);
}

void BrowseWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedTables(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

// A width the user gives the detail pane, dragging its edge, is the one
// every browse window opens with from then on.
bool BrowseWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_detailsDock && event->type() == QEvent::Resize &&
        (QApplication::mouseButtons() & Qt::LeftButton) && !m_detailsDock->isFloating()) {
        platform::ProgramProfile().Open()->setValue(kDetailsWidthKey, m_detailsDock->width());
    }
    return QMainWindow::eventFilter(watched, event);
}

void BrowseWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedTables(*event->mimeData());
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        emit tablesToBrowse(paths);
    }
}

}  // namespace tabulon::browse
