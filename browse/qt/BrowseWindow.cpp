#include "BrowseWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "BrowseModel.h"
#include "BrowseView.h"
#include "DroppedTables.h"
#include "ExportProgressDialog.h"
#include "FieldType.h"
#include "FileDialog.h"
#include "FilterBar.h"
#include "MessageBox.h"
#include "QuestionBox.h"
#include "RecordDetails.h"
#include "RecordFilter.h"
#include "RowFilter.h"
#include "RowsExport.h"
#include "ValueText.h"

namespace tabulon::browse {

namespace {

// A copy of more cells than this would make a clipboard no program pastes.
constexpr std::int64_t kLargestCopy = 1000000;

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

BrowseWindow* BrowseWindow::Open(const std::string& path, const CodePageInfo* chosenCodePage,
                                 QWidget* parent) {
    Result<Table> table = Table::Open(path);
    if (!table) {
        platform::ShowMessageBox(QString::fromStdString(TableErrorMessage(table.Error(), path)));
        return nullptr;
    }
    return new BrowseWindow(path, std::move(*table), chosenCodePage, parent);
}

BrowseWindow::BrowseWindow(std::string path, Table table, const CodePageInfo* chosenCodePage,
                           QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      m_path(std::move(path)),
      m_table(std::move(table)),
      m_tableCodePage(m_table.DetectCodePage()),
      m_chosenCodePage(chosenCodePage) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("browseWindow"));
    setWindowTitle(BrowseTitle(m_path));
    setAccessibleName(BrowseTitle(m_path));
    setAcceptDrops(true);

    m_cache = std::make_unique<RowCache>(m_table,
                                         chosenCodePage ? *chosenCodePage : *m_tableCodePage.info);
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

    createActions();
    createStatusBar();
    connect(m_view, &BrowseView::currentRecordChanged, this, &BrowseWindow::ShowCurrentRecord);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &BrowseWindow::OnHeadingClicked);
    connect(m_filterBar, &FilterBar::filterChanged, this, &BrowseWindow::ApplyFilter);
    resize(1100, 680);
    resizeDocks({m_detailsDock}, {400}, Qt::Horizontal);
    m_view->FitColumns();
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

    QMenu* go = menuBar()->addMenu(QStringLiteral("&Go"));
    QAction* goTo =
        go->addAction(QStringLiteral("&Go to Record..."), this, &BrowseWindow::OnGoToRecord);
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QAction* action :
         {save, close, copy, selectAll, find, stop, details, m_problemsAction, goTo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void BrowseWindow::createStatusBar() {
    statusBar()->setAccessibleName(QStringLiteral("Browse status"));
    m_recordPane = new QLabel;
    m_countPane = new QLabel(QStringLiteral("%1 records").arg(Count(m_model->RecordCount())));
    m_deletedPane = new QLabel;
    m_deletedPane->hide();
    m_codePagePane = new QLabel;
    m_jobPane = new QLabel;
    for (QLabel* pane : {m_recordPane, m_countPane, m_deletedPane, m_codePagePane, m_jobPane}) {
        statusBar()->addWidget(pane);
    }
    m_jobPane->setAccessibleName(QStringLiteral("Progress"));
    m_countPane->setAccessibleName(QStringLiteral("Record count"));
    m_recordPane->setAccessibleName(QStringLiteral("Current record"));
    m_deletedPane->setAccessibleName(QStringLiteral("Deleted records"));
    m_codePagePane->setAccessibleName(QStringLiteral("Code page"));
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
    m_problemsText = new QLabel;
    m_problemsText->setWordWrap(true);
    m_problemsDetails = new QPushButton(QStringLiteral("&Details..."));
    layout->addWidget(m_problemsText, 1);
    layout->addWidget(m_problemsDetails);
    connect(m_problemsDetails, &QPushButton::clicked, this, &BrowseWindow::OnShowProblems);
    m_problemsBar->hide();
}

void BrowseWindow::UseChosenCodePage(const CodePageInfo* chosenCodePage) {
    m_chosenCodePage = chosenCodePage;
    const CodePage shown =
        chosenCodePage ? CodePage{chosenCodePage, CodePageSource::Chosen} : m_tableCodePage;
    if (&m_cache->ShownCodePage() != shown.info) {
        const std::int64_t current = m_view->CurrentRecord();
        m_model->UseCodePage(*shown.info);
        m_view->GoToRecord(current);
    }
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
    if (m_sort && m_sort->column == column && !m_sort->ascending) {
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
    const bool ascending = !(m_sort && m_sort->column == column);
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
        SortedRecords sorted = SortRecords(
            m_table, column, order.ascending, records ? &*records : nullptr, TextCollation(),
            codePage, [this, &stop, generation](std::int64_t done, std::int64_t total) {
                PostIfCurrent(generation, [this, done, total] {
                    ShowProgress(QStringLiteral("Sorting"), done, total);
                });
                return !stop.load();
            });
        if (sorted) {
            PostIfCurrent(generation, [this, result = std::move(sorted.records)]() mutable {
                ShowSorted(std::move(result));
            });
        } else if (sorted.end == JobEnd::OutOfMemory) {
            PostIfCurrent(generation, [this] {
                m_jobPane->setText(QStringLiteral("Not enough memory to sort the table's records"));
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
        const JobEnd end = FilterRecords(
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
        const bool done = end == JobEnd::Done;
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
    const std::optional<QString> chosen = platform::ChooseFileToOpen(
        this, QStringLiteral("CSV Files (*.csv)|*.csv|Excel Files (*.xlsx)|*.xlsx||"),
        platform::FileMustExist::No, QStringLiteral("Save Rows As"));
    if (!chosen) {
        return;
    }
    const QFileInfo target(*chosen);
    if (target.exists() && !target.isDir() &&
        !platform::AskYesNo(
            QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(*chosen),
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
    const writers::RowsFormat format =
        chosen->endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
            ? writers::RowsFormat::Workbook
            : writers::RowsFormat::Csv;
    writers::RowsExportOutcome outcome;
    {
        ExportProgressDialog progress(this);
        outcome = writers::ExportRows(
            m_table, columns, m_model->Order(), format, QFile::encodeName(*chosen).toStdString(),
            m_cache->ShownCodePage(), [&progress](std::int64_t done, std::int64_t total) {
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
    QString done = QStringLiteral("%1 rows saved to %2.").arg(Count(outcome.rows), *chosen);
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

void BrowseWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedTables(*event->mimeData());
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        emit tablesDropped(paths);
    }
}

}  // namespace tabulon::browse
