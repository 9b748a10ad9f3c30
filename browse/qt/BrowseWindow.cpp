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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "ArchiveTableChoice.h"
#include "BrowseModel.h"
#include "BrowsedTable.h"
#include "CodePageBar.h"
#include "ColumnProfilePane.h"
#include "DroppedTables.h"
#include "ExportTablesToDatabase.h"
#include "FilterBar.h"
#include "FocusMark.h"
#include "RecordDetails.h"
#include "RowsTarget.h"
#include "SaveRepairedCopy.h"
#include "StatusPane.h"
#include "export/RepairedCopy.h"
#include "export/RowsExport.h"
#include "export/qt/ExportProgressDialog.h"
#include "platform/FileDialog.h"
#include "platform/MainWindow.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "records/ColumnSample.h"
#include "records/RowFilter.h"
#include "table/ArchiveTable.h"
#include "table/FieldType.h"
#include "table/ValueText.h"

namespace tabulon::browse {

namespace {

// A copy of more cells than this would make a clipboard no program pastes.
constexpr std::int64_t kLargestCopy = 1000000;

const QString kTableFilter = QStringLiteral(
    "dBase,FoxPro,xBase Files (*.dbf)|*.dbf|"
    "Compressed and Zipped Tables (*.dbc *.zip)|*.dbc;*.zip|All Files (*)|*||");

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

// A record number as typed: digits, and the commas it is shown with.
std::optional<std::int64_t> TypedRecordNumber(QString text) {
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    // More digits than 2^63 has are no record.
    if (text.isEmpty() || text.size() > 18) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    return text.toLongLong();
}

// Lets only the record numbers from 0 to the last be typed.
class RecordNumberValidator : public QValidator {
public:
    RecordNumberValidator(std::int64_t last, QObject* parent) : QValidator(parent), m_last(last) {}

    State validate(QString& input, int&) const override {
        QString digits = input;
        if (digits.remove(QLatin1Char(',')).trimmed().isEmpty()) {
            return Intermediate;
        }
        const std::optional<std::int64_t> record = TypedRecordNumber(input);
        return record && *record <= m_last ? Acceptable : Invalid;
    }

private:
    std::int64_t m_last;
};

}  // namespace

QString BrowseTitle(const std::string& path) {
    return QStringLiteral("Browse - ") + QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

BrowseWindow* BrowseWindow::Open(const std::string& asked, const CodePageInfo* chosenCodePage) {
    QWidget* owner = QApplication::activeWindow();
    std::string path = asked;
    // An archive named alone that holds several tables: the user picks one.
    if (const std::optional<ArchivePath> archive = SplitArchivePath(path);
        archive && archive->member.empty()) {
        const Result<std::vector<std::string>> tables = TablesInArchive(path);
        if (tables && tables->size() > 1) {
            const std::optional<std::string> chosen = ChooseArchiveTable(owner, path, *tables);
            if (!chosen) {
                return nullptr;
            }
            path += "/" + *chosen;
        }
    }
    errno = 0;
    Result<Table> table = [&] {
        // A compressed table or one in an archive is copied before it is
        // read: a large one shows how far the copy has come, and can be
        // cancelled.
        ExportProgressDialog progress(owner, QStringLiteral("MB copied to be read"));
        const Progress inMegabytes = progress.AsProgress();
        return Table::Open(path, [&inMegabytes](std::int64_t done, std::int64_t total) {
            return inMegabytes(done >> 20, total >> 20);
        });
    }();
    if (!table && table.Error() == TableError::OpenCancelled) {
        return nullptr;
    }
    if (!table) {
        // A file that could not be opened says why in the system's words.
        const std::string why = table.Error() == TableError::NotOpened && errno != 0
                                    ? std::string(std::strerror(errno)) + "."
                                    : TableErrorMessage(table.Error(), path);
        // Over the window the table was asked for from, if any.
        platform::ShowMessageBox(QStringLiteral("%1 cannot be browsed.\n\n%2")
                                     .arg(QDir::toNativeSeparators(QFile::decodeName(path.c_str())),
                                          QString::fromStdString(why).trimmed()),
                                 platform::OwnerWindow(owner));
        return nullptr;
    }
    return new BrowseWindow(path, std::move(*table), chosenCodePage);
}

// A window of its own, no other's child: the program ends when the last of
// its windows closes, whether the main window has been shown or not.
BrowseWindow::BrowseWindow(std::string path, Table table, const CodePageInfo* chosenCodePage)
    : QMainWindow(nullptr, Qt::Window),
      m_path(std::move(path)),
      m_identity(records::IdentityOfOpenFile(table.Descriptor())),
      m_codePageOfTexts(ReadCodePageOfTexts(table)),
      m_tableCodePage(m_codePageOfTexts.Confident()),
      m_chosenCodePage(chosenCodePage) {
    m_seen = records::LookAtOpenFile(table.Descriptor());
    m_browsed = std::make_shared<BrowsedTable>(std::move(table), *ShownCodePage().info);
    m_table = m_browsed->table.get();
    m_cache = &m_browsed->cache;
    m_rows = &m_browsed->rows;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("browseWindow"));
    setWindowTitle(BrowseTitle(m_path));
    setAccessibleName(BrowseTitle(m_path));
    setAcceptDrops(true);

    m_model = new BrowseModel(std::shared_ptr<records::RowCache>(m_browsed, m_cache));
    m_view = new BrowseView(*m_model);
    // The model goes with the view that shows it.
    m_model->setParent(m_view);

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createProblemsBar();
    column->addWidget(m_problemsBar);
    m_bars = column;
    createCodePageBar(*column);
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

    m_details = new RecordDetails(m_browsed->table);
    m_detailsDock = new QDockWidget(QStringLiteral("Record Details"), this);
    m_detailsDock->setObjectName(QStringLiteral("recordDetailsDock"));
    m_detailsDock->setAccessibleName(QStringLiteral("Record details"));
    m_detailsDock->setWidget(m_details);
    addDockWidget(Qt::RightDockWidgetArea, m_detailsDock);
    setTabOrder(m_view, m_details->Form());
    new FocusMark(*m_view);
    new FocusMark(*m_details->Form());
    createProfileDock();

    createActions();
    createStatusBar();
    connect(m_view, &BrowseView::currentRecordChanged, this, &BrowseWindow::ShowCurrentRecord);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &BrowseWindow::OnHeadingClicked);
    connect(m_view, &BrowseView::orderRequested, this, &BrowseWindow::SortBy);
    connect(m_view, &BrowseView::columnChosen, this, &BrowseWindow::OnColumnChosen);
    connect(m_view, &BrowseView::cellChosen, this, &BrowseWindow::OnCellChosen);
    connect(m_filterBar, &FilterBar::filterChanged, this, &BrowseWindow::ApplyFilter);
    connect(m_filterBar, &FilterBar::recordsWanted, m_view,
            [this] { m_view->setFocus(Qt::ShortcutFocusReason); });
    resize(1100, 680);
    resizeDocks({m_detailsDock},
                {SavedDetailsWidth().value_or(std::min(m_details->FittingWidth(m_cache->Decoder()),
                                                       width() * kWidestDetailsPercent / 100))},
                Qt::Horizontal);
    m_detailsDock->installEventFilter(this);
    m_filterBar->TextBox()->installEventFilter(this);
    m_view->FitColumns(
        records::SampleRows(*m_table, m_cache->Columns(), m_cache->RowCount(), m_cache->Decoder()));
    RestoreColumnArrangement();
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        KeepColumnArrangement();
        OfferProfileColumns();
    });
    ShowCurrentRecord(0);
    m_view->setFocus();
    StartSurvey();
    WatchTable();
}

// The jobs are not waited for: they hold the table themselves.
BrowseWindow::~BrowseWindow() {
    m_mailbox->Close();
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
    m_repairAction = file->addAction(QStringLiteral("Save &Repaired Copy..."), this, [this] {
        const LooksHeld held(*this);
        SaveRepairedCopy(this, *m_table);
    });
    // A compressed table, or one in an archive, is saved as a plain one.
    m_repairAction->setEnabled(Table::ReadFromCopy(m_path));
    file->addAction(QStringLiteral("Export Tables to &Database..."), this,
                    [this] { ExportTablesToDatabase(this, m_path, m_cache->ShownCodePage()); });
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
    QAction* profile = m_profileDock->toggleViewAction();
    profile->setText(QStringLiteral("Column &Profile"));
    view->addAction(profile);

    m_problemsAction =
        view->addAction(QStringLiteral("Table &Problems..."), this, &BrowseWindow::OnShowProblems);
    m_problemsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_problemsAction->setEnabled(false);
    createEncodingMenu(*view);

    QMenu* go = menuBar()->addMenu(QStringLiteral("&Go"));
    QAction* goTo =
        go->addAction(QStringLiteral("&Go to Record..."), this, &BrowseWindow::OnGoToRecord);
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));

    QMenu* table = menuBar()->addMenu(QStringLiteral("&Table"));
    QAction* sql =
        table->addAction(QStringLiteral("SQL &Query..."), this, &BrowseWindow::sqlWanted);
    sql->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->addAction(QStringLiteral("&Main Window"), this, &BrowseWindow::mainWindowWanted);
    for (QAction* action :
         {open, save, close, copy, selectAll, find, stop, details, m_problemsAction, goTo, sql}) {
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
    add(QString(), QString(), nullptr);
    NameTablesOwnCodePage();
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
    m_newRecordsPane = new StatusPane(QStringLiteral("New records"));
    m_newRecordsPane->hide();
    m_codePagePane = new StatusPane(QStringLiteral("Code page"));
    m_jobPane = new StatusPane(QStringLiteral("Progress"));
    m_recordPane->setObjectName(QStringLiteral("recordPane"));
    m_countPane->setObjectName(QStringLiteral("countPane"));
    m_deletedPane->setObjectName(QStringLiteral("deletedPane"));
    m_codePagePane->setObjectName(QStringLiteral("codePagePane"));
    m_jobPane->setObjectName(QStringLiteral("jobPane"));
    m_newRecordsPane->setObjectName(QStringLiteral("newRecordsPane"));
    for (QLabel* pane :
         {m_recordPane, m_countPane, m_newRecordsPane, m_deletedPane, m_codePagePane, m_jobPane}) {
        statusBar()->addWidget(pane);
    }
    UseChosenCodePage(m_chosenCodePage);
}

void BrowseWindow::createCodePageBar(QVBoxLayout& column) {
    if (!m_codePageOfTexts.guess || m_codePageOfTexts.guess->ranked.size() < 2 ||
        m_chosenCodePage) {
        return;
    }
    auto* bar = new CodePageBar(*m_codePageOfTexts.guess, m_tableCodePage);
    column.addWidget(bar);
    connect(bar, &CodePageBar::codePageChosen, this, [this](const CodePageInfo* page) {
        UseChosenCodePage(page);
        emit codePageChosen(page);
        m_view->setFocus(Qt::OtherFocusReason);
    });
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
// then the header's language driver), the one its texts tell with
// confidence, Windows-1252.
void BrowseWindow::NameTablesOwnCodePage() {
    QAction& own = *m_encodingActions->actions().front();
    const bool guessed = m_tableCodePage.source == CodePageSource::Guessed;
    own.setText((guessed ? QStringLiteral("&Guessed From the Texts (%1)")
                         : QStringLiteral("&Table's Own (%1)"))
                    .arg(QString::fromLatin1(m_tableCodePage.info->menuName)));
    own.setStatusTip(
        guessed
            ? QStringLiteral("Show the texts in the code page they read best in")
            : QStringLiteral("Show the texts in the code page the table names, else Windows-1252"));
}

CodePage BrowseWindow::ShownCodePage() const {
    return m_chosenCodePage ? CodePage{m_chosenCodePage, CodePageSource::Chosen} : m_tableCodePage;
}

void BrowseWindow::UseChosenCodePage(const CodePageInfo* chosenCodePage) {
    m_chosenCodePage = chosenCodePage;
    const CodePage shown = ShownCodePage();
    if (&m_cache->ShownCodePage() != shown.info) {
        m_model->UseCodePage(*shown.info);
        m_rows->UseCodePage(*shown.info);
    }
    // The menu lists the table's own, then every known code page in order.
    const std::size_t item =
        chosenCodePage ? 1 + static_cast<std::size_t>(chosenCodePage - KnownCodePages().data()) : 0;
    m_encodingActions->actions()[static_cast<qsizetype>(item)]->setChecked(true);
    m_codePagePane->setText(QString::fromStdString(DescribeCodePage(shown)));
    // The texts counted are others in another code page.
    StartProfile();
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

// Record numbers go to 4,294,967,294, more than an int holds, so the
// number is typed as text.
void BrowseWindow::OnGoToRecord() {
    const std::int64_t last = m_model->RecordCount() - 1;
    if (last < 0) {
        return;
    }
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Go to Record"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QStringLiteral("Record number (0 to %1):").arg(Count(last)));
    dialog.setTextValue(QString::number(std::max<std::int64_t>(m_view->CurrentRecord(), 0)));
    if (auto* box = dialog.findChild<QLineEdit*>()) {
        box->setValidator(new RecordNumberValidator(last, box));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<std::int64_t> record = TypedRecordNumber(dialog.textValue());
    if (!record || *record > last) {
        return;
    }
    if (!m_view->GoToRecord(*record)) {
        statusBar()->showMessage(
            QStringLiteral("Record %1 is not among the rows shown.").arg(*record), 8000);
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
        if (logical >= start.column && logical <= end.column && !header.isSectionHidden(logical)) {
            shown.push_back(m_cache->Columns()[static_cast<std::size_t>(logical)]);
        }
    }
    const DecodeContext context = m_table->Decoding();
    std::string text;
    std::vector<char> buffer;
    for (std::int64_t position = start.position; position <= end.position; ++position) {
        const std::optional<std::string_view> record =
            m_table->RecordAt(m_model->RecordOf(position), buffer);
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
    m_surveyJob.Start([table = m_browsed->table, mailbox = m_mailbox,
                       window = this](const std::atomic<bool>& stop) {
        std::optional<records::TableSurvey> survey = records::SurveyTable(
            *table, [&stop](std::int64_t, std::int64_t) { return !stop.load(); });
        if (survey) {
            mailbox->Post([window, result = std::move(*survey)] { window->ShowSurvey(result); });
        }
    });
}

// A survey of the table read again says what the one before said no more.
void BrowseWindow::ShowSurvey(const records::TableSurvey& survey) {
    m_survey = survey;
    const bool found = !survey.findings.empty();
    if (found) {
        m_problemsText->setText(QString::fromStdString(SummarizeFindings(survey.findings)));
    }
    m_problemsBar->setVisible(found);
    m_problemsAction->setEnabled(found);
    // A compressed table, or one in an archive, is saved as a plain one.
    bool mends = Table::ReadFromCopy(m_path);
    for (const Finding& finding : survey.findings) {
        mends = mends || writers::CopyMends(finding.kind);
    }
    m_repairAction->setEnabled(mends);
    m_deletedPane->setText(QStringLiteral("%1 deleted").arg(Count(survey.deletedRecords)));
    m_deletedPane->setVisible(survey.deletedRecords > 0);
}

void BrowseWindow::ShowProgress(const QString& what, std::int64_t done, std::int64_t total) {
    m_jobPane->setText(total > 0 ? QStringLiteral("%1: %2%").arg(what).arg(done * 100 / total)
                                 : what);
}

// The rows shown, as many as Save Rows writes.
void BrowseWindow::ShowRowCount() {
    const QString all = Count(m_model->RecordCount());
    if (!m_rows->Shown().matches) {
        m_countPane->setText(QStringLiteral("%1 records").arg(all));
        return;
    }
    QString text = QStringLiteral("%1 of %2 records").arg(Count(m_model->PositionCount()), all);
    if (m_rows->Shown().partial && !m_rows->Filtering()) {
        text += QStringLiteral(" (filter stopped)");
    }
    m_countPane->setText(text);
}

// The rows shown, in file order, at once.
void BrowseWindow::ShowUnsorted() {
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    if (m_rows->Shown().matches) {
        m_model->ShowRecords(*m_rows->Shown().matches);
    } else {
        m_model->ShowAllRecords();
    }
}

// A click on a heading while a filter runs orders its matches once they are
// all found; the view meanwhile keeps what it shows.
void BrowseWindow::OnHeadingClicked(int column) {
    const std::optional<records::SortOrder> wanted = m_rows->WantedSort();
    if (!wanted || wanted->column != static_cast<std::size_t>(column)) {
        SortBy(column, RowOrder::Ascending);
    } else {
        SortBy(column, wanted->ascending ? RowOrder::Descending : RowOrder::FileOrder);
    }
}

void BrowseWindow::SortBy(int column, RowOrder order) {
    std::optional<records::SortOrder> next;
    if (order != RowOrder::FileOrder) {
        next = records::SortOrder{static_cast<std::size_t>(column), order == RowOrder::Ascending};
    }
    Apply(m_rows->SortBy(next));
}

// What the rows' controller asks of the view, the status bar and the job.
void BrowseWindow::Apply(records::RowsChange change) {
    // A filter started now reads every record there is, as does a sort of
    // every record; a sort of a filter's matches covers what the filter did.
    const bool coversAll = change.job ? change.job->What() == records::RowsJob::Kind::Filter ||
                                            !m_rows->Shown().matches
                                      : !m_rows->Shown().matches && !m_rows->WantedSort();
    if (change.stopJob) {
        m_job.Stop();
    }
    switch (change.show) {
        case records::RowsChange::Show::Kept: break;
        case records::RowsChange::Show::FileOrder: ShowUnsorted(); break;
        case records::RowsChange::Show::Sorted: {
            m_model->ShowRecords(std::move(change.rows));
            const records::SortOrder sort = *m_rows->Shown().sort;
            QHeaderView& header = *m_view->horizontalHeader();
            header.setSortIndicatorShown(true);
            header.setSortIndicator(static_cast<int>(sort.column),
                                    sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        }
        case records::RowsChange::Show::Appended: m_model->AppendRecords(change.rows); break;
    }
    // A sort or filter short of memory ends as a stop does, saying why.
    if (change.job) {
        StartJob(std::move(*change.job));
    } else if (change.shortOfMemory == records::RowsJob::Kind::Sort) {
        m_jobPane->setText(QStringLiteral("Not enough memory to sort the table's records"));
    } else if (change.shortOfMemory == records::RowsJob::Kind::Filter) {
        m_jobPane->setText(QStringLiteral("Not enough memory to keep the filter's matches"));
    } else if (change.settled) {
        m_jobPane->clear();
    }
    if (change.show != records::RowsChange::Show::Kept || change.settled) {
        ShowRowCount();
    }
    if (change.fromFirst) {
        m_view->RestartRows();
    }
    if (coversAll) {
        HideCoverage();
    } else if (m_covered && change.settled) {
        TellCoverage(*m_covered);
    }
    if (m_lookWhenSettled && !m_rows->Busy()) {
        m_lookWhenSettled = false;
        QTimer::singleShot(0, this, &BrowseWindow::LookAtTableNow);
    }
}

// The job tells the window on the window's thread, unless another sort or
// filter has started (or this one was stopped), or the window has closed,
// before it gets there; the window is not touched on the job's thread.
void BrowseWindow::StartJob(records::RowsJob job) {
    const QString what = job.What() == records::RowsJob::Kind::Sort ? QStringLiteral("Sorting")
                                                                    : QStringLiteral("Filtering");
    ShowProgress(what, 0, 1);
    class Events : public records::RowsJobEvents {
    public:
        Events(std::shared_ptr<JobMailbox> mailbox, BrowseWindow* window, QString what)
            : m_mailbox(std::move(mailbox)),
              m_window(window),
              m_generation(window->m_rows->Generation()),
              m_what(std::move(what)) {}

        void Progressed(std::int64_t done, std::int64_t total) override {
            Post([what = m_what, done, total](BrowseWindow& window) {
                window.ShowProgress(what, done, total);
            });
        }
        void Matched(records::RecordList batch) override {
            Post([batch = std::move(batch)](BrowseWindow& window) mutable {
                window.Apply(window.m_rows->Matched(std::move(batch)));
            });
        }
        void FilterDone() override {
            Post([](BrowseWindow& window) { window.Apply(window.m_rows->FilterDone()); });
        }
        void Sorted(records::RecordList sorted) override {
            Post([sorted = std::move(sorted)](BrowseWindow& window) mutable {
                window.Apply(window.m_rows->Sorted(std::move(sorted)));
            });
        }
        void OutOfMemory() override {
            Post([](BrowseWindow& window) { window.Apply(window.m_rows->OutOfMemory()); });
        }

    private:
        void Post(std::function<void(BrowseWindow&)> act) {
            m_mailbox->Post(
                [window = m_window, generation = m_generation, act = std::move(act)]() mutable {
                    if (generation == window->m_rows->Generation()) {
                        act(*window);
                    }
                });
        }

        std::shared_ptr<JobMailbox> m_mailbox;
        BrowseWindow* m_window;
        std::uint64_t m_generation;
        QString m_what;
    };
    m_job.Start([job = std::move(job), events = std::make_shared<Events>(m_mailbox, this, what)](
                    const std::atomic<bool>& stop) { job.Run(stop, *events); });
}

bool BrowseWindow::BarFilter(std::optional<records::RowFilter>& filter, std::string& why) const {
    std::vector<records::Condition> conditions = m_filterBar->Conditions();
    const bool showDeleted = m_filterBar->ShowsDeleted();
    filter.reset();
    if (conditions.empty() && showDeleted) {
        return true;
    }
    filter = records::RowFilter::Make(*m_table, std::move(conditions), showDeleted,
                                      m_cache->ShownCodePage(), &why);
    return filter.has_value();
}

// Filters over the whole table, or shows every record when the filter bar
// asks for none; a filter that cannot be made is marked in the bar.
void BrowseWindow::ApplyFilter() {
    m_filterBar->TextBox()->setStyleSheet(QString());
    m_filterBar->TextBox()->setToolTip(QString());
    std::optional<records::RowFilter> filter;
    std::string why;
    if (!BarFilter(filter, why)) {
        m_filterBar->TextBox()->setStyleSheet(QStringLiteral("color: #B03A00"));
        m_filterBar->TextBox()->setToolTip(QString::fromStdString(why));
        m_jobPane->setText(QString::fromStdString(why));
        return;
    }
    Apply(m_rows->Filter(std::move(filter)));
    StartProfile();
}

// The view keeps what it shows: the rows before the sort or filter, or the
// matches a filter had shown as it found them, said to be partial.
void BrowseWindow::OnStop() {
    if (m_profiling) {
        m_profileJob.Stop();
        ++m_profileGeneration;
        m_profiling = false;
        m_profile->ShowStopped();
    }
    if (!m_rows->Stop()) {
        return;
    }
    m_job.Stop();
    m_jobPane->setText(m_rows->Shown().partial
                           ? QStringLiteral("Filter stopped: the matches found so far are shown")
                           : QStringLiteral("Stopped"));
    ShowRowCount();
}

void BrowseWindow::OnSaveRows() {
    const LooksHeld held(*this);
    if (Busy()) {
        statusBar()->showMessage(
            QStringLiteral("A sort or filter is still running: wait for it, or stop it with Esc."),
            8000);
        return;
    }
    const std::optional<RowsTarget> target = ChooseRowsTarget(this, RowsSaveForms());
    if (!target) {
        return;
    }
    std::vector<const Column*> columns;
    for (const int shown : ShownOrder()) {
        columns.push_back(m_cache->Columns()[static_cast<std::size_t>(shown)]);
    }
    writers::RowsExportOutcome outcome;
    {
        ExportProgressDialog progress(this);
        outcome =
            writers::ExportRows(*m_table, columns, m_model->Order(), target->format, target->path,
                                m_cache->ShownCodePage(), progress.AsProgress());
    }
    TellRowsSaved(outcome, *target, this);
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
// every browse window opens with from then on. Where the filter's text box
// takes Ctrl+E as the end of its line (on desktops with Emacs keys), the
// window's SQL Query keeps it: End ends the line.
bool BrowseWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filterBar->TextBox() && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->keyCombination() == (Qt::CTRL | Qt::Key_E)) {
        return true;
    }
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
