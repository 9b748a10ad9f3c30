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
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "ArchiveTableChoice.h"
#include "BrowseModel.h"
#include "CodePageBar.h"
#include "ColumnProfilePane.h"
#include "DroppedTables.h"
#include "ExportTablesToDatabase.h"
#include "FileWatch.h"
#include "FilterBar.h"
#include "FocusMark.h"
#include "NoticeBar.h"
#include "RecordDetails.h"
#include "SaveRepairedCopy.h"
#include "RowsTarget.h"
#include "StatusPane.h"
#include "ValueChecklist.h"
#include "export/RepairedCopy.h"
#include "export/RowsExport.h"
#include "export/qt/ExportProgressDialog.h"
#include "platform/FileDialog.h"
#include "platform/MainWindow.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/QuestionBox.h"
#include "records/ColumnSample.h"
#include "records/RowFilter.h"
#include "records/ValueMember.h"
#include "table/ArchiveTable.h"
#include "table/FieldType.h"
#include "table/ValueText.h"

namespace tabulon::browse {

namespace {

// How many of a column's most frequent values its profile lists.
constexpr std::size_t kProfiledValues = 1000;
// How long the user stays on a column before it is profiled.
constexpr int kProfileWaitMs = 300;

// Watchers tell of every write of a burst: the look waits for the burst.
constexpr int kBurstMs = 100;
// How long a file is still before the survey reads it again.
constexpr int kStillMs = 1000;

// A copy of more cells than this would make a clipboard no program pastes.
constexpr std::int64_t kLargestCopy = 1000000;

const QString kTableFilter =
    QStringLiteral("dBase,FoxPro,xBase Files (*.dbf)|*.dbf|"
                   "Compressed and Zipped Tables (*.dbc *.zip)|*.dbc;*.zip|All Files (*)|*||");

// Where the width the user gives the detail pane is kept, for every table.
const QString kDetailsWidthKey = QStringLiteral("Browse/DetailsWidth");

// Where the columns' order and the hidden ones are kept, under each
// table's path.
const QString kColumnsKey = QStringLiteral("Browse/Columns/");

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

// Whether the rows of one reading of a table are rows of another: the same
// fields in the same places.
bool SameColumns(const Table& one, const Table& other) {
    const auto same = [](const Column& a, const Column& b) {
        return a.name == b.name && a.type == b.type && a.length == b.length &&
               a.decimals == b.decimals && a.flags == b.flags && a.offset == b.offset &&
               a.hidden == b.hidden;
    };
    return one.Format() == other.Format() &&
           std::equal(one.Columns().begin(), one.Columns().end(), other.Columns().begin(),
                      other.Columns().end(), same);
}

QString NewRecords(std::int64_t count) {
    return count == 1 ? QStringLiteral("1 new record")
                      : QStringLiteral("%1 new records").arg(Count(count));
}

}  // namespace

// The table a window reads, the rows it keeps of it and their order.
struct BrowsedTable {
    BrowsedTable(Table opened, const CodePageInfo& codePage)
        : table(std::make_shared<const Table>(std::move(opened))),
          cache(table, codePage),
          rows(table, cache.Columns(), codePage) {}

    std::shared_ptr<const Table> table;
    records::RowCache cache;
    records::RowsController rows;
};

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
    m_repairAction = file->addAction(QStringLiteral("Save &Repaired Copy..."), this,
                                     [this] {
                                         const LooksHeld held(*this);
                                         SaveRepairedCopy(this, *m_table);
                                     });
    // A compressed table, or one in an archive, is saved as a plain one.
    m_repairAction->setEnabled(Table::ReadFromCopy(m_path));
    file->addAction(QStringLiteral("Export Tables to &Database..."), this, [this] {
        ExportTablesToDatabase(this, m_path, m_cache->ShownCodePage());
    });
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
    const bool guessed = m_tableCodePage.source == CodePageSource::Guessed;
    add((guessed ? QStringLiteral("&Guessed From the Texts (%1)") : QStringLiteral("&Table's Own (%1)"))
            .arg(QString::fromLatin1(m_tableCodePage.info->menuName)),
        guessed ? QStringLiteral("Show the texts in the code page they read best in")
                : QStringLiteral("Show the texts in the code page the table names, else Windows-1252"),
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

void BrowseWindow::createCodePageBar(QVBoxLayout& column) {
    if (!m_codePageOfTexts.guess || m_codePageOfTexts.guess->ranked.size() < 2 || m_chosenCodePage) {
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
        std::optional<records::TableSurvey> survey =
            records::SurveyTable(*table, [&stop](std::int64_t, std::int64_t) { return !stop.load(); });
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
    case records::RowsChange::Show::Kept:
        break;
    case records::RowsChange::Show::FileOrder:
        ShowUnsorted();
        break;
    case records::RowsChange::Show::Sorted: {
        m_model->ShowRecords(std::move(change.rows));
        const records::SortOrder sort = *m_rows->Shown().sort;
        QHeaderView& header = *m_view->horizontalHeader();
        header.setSortIndicatorShown(true);
        header.setSortIndicator(static_cast<int>(sort.column),
                                sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        break;
    }
    case records::RowsChange::Show::Appended:
        m_model->AppendRecords(change.rows);
        break;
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
            m_mailbox->Post([window = m_window, generation = m_generation,
                             act = std::move(act)]() mutable {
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

namespace {

// A member as the filter bar says it.
QString MemberShown(const records::Member& member) {
    switch (member.kind) {
        case records::Member::Kind::Null: return QStringLiteral("(blank)");
        case records::Member::Kind::Logical:
            return member.logical ? QStringLiteral("true") : QStringLiteral("false");
        case records::Member::Kind::Text:
        case records::Member::Kind::Number: break;
    }
    return QString::fromStdString(member.text);
}

}  // namespace

void BrowseWindow::FilterToValues(const Column& column, std::vector<records::Member> members,
                                  bool exclude) {
    const QString name = QString::fromStdString(m_cache->Decoder().ToUtf8(column.name));
    const QString said =
        members.size() == 1
            ? QStringLiteral("%1 %2 %3")
                  .arg(name, exclude ? QStringLiteral("\u2260") : QStringLiteral("="),
                       MemberShown(members.front()))
            : QStringLiteral("%1: %2%3 values")
                  .arg(name, exclude ? QStringLiteral("not ") : QString(),
                       Count(static_cast<std::int64_t>(members.size())));
    records::Condition condition;
    condition.column = &column;
    condition.kind = exclude ? records::MatchKind::NotIn : records::MatchKind::In;
    condition.members = std::move(members);
    m_filterBar->AddValueFilter(std::move(condition), said);
}

void BrowseWindow::OnColumnChosen(int column, ColumnChoice choice) {
    QHeaderView& header = *m_view->horizontalHeader();
    switch (choice) {
        case ColumnChoice::FilterToValues: OnFilterToValues(column); break;
        case ColumnChoice::Hide:
            // One column stays, for the view to show the records in.
            if (header.count() - header.hiddenSectionCount() > 1) {
                header.hideSection(column);
            }
            KeepColumnArrangement();
            OfferProfileColumns();
            break;
        case ColumnChoice::ShowAll:
            for (int shown = 0; shown < header.count(); ++shown) {
                header.showSection(shown);
            }
            KeepColumnArrangement();
            OfferProfileColumns();
            break;
        case ColumnChoice::Profile:
            m_view->GoToColumn(column);
            m_profileDock->show();
            m_profileDock->raise();
            StartProfile();
            break;
    }
}

void BrowseWindow::OnCellChosen(TableCell cell, CellChoice choice) {
    if (choice == CellChoice::Copy) {
        OnCopy();
        return;
    }
    const Column& column = *m_cache->Columns()[static_cast<std::size_t>(cell.column)];
    std::vector<char> buffer;
    const std::optional<std::string_view> record =
        m_table->RecordAt(m_model->RecordOf(cell.position), buffer);
    if (!record) {
        return;
    }
    const std::optional<records::Member> member =
        records::MemberOf(DecodeField(column, *record, m_table->Decoding()), m_cache->Decoder());
    if (!member) {
        statusBar()->showMessage(
            QStringLiteral("Binary and unreadable values cannot be filtered to."), 8000);
        return;
    }
    FilterToValues(column, {*member}, choice == CellChoice::ExcludeValue);
}

// The values are counted over every record, so that a value filtered out
// can be checked again; where they are more than are listed, a search looks
// among the records whose value contains its text.
void BrowseWindow::OnFilterToValues(int shown) {
    const LooksHeld held(*this);
    const Column& column = *m_cache->Columns()[static_cast<std::size_t>(shown)];
    const auto count =
        [this, &column](const records::RowFilter* filter) -> std::optional<records::ColumnProfile> {
        records::ProfileRequest request;
        request.columns = {&column};
        request.filter = filter;
        request.top = kProfiledValues;
        request.nullsAmongTop = true;
        const records::TextCollation collation;
        records::Profiles profiles;
        {
            ExportProgressDialog progress(this, QStringLiteral("Counting the values"));
            profiles = records::ProfileColumns(*m_table, request, collation,
                                               m_cache->ShownCodePage(), progress.AsProgress());
        }
        if (profiles.end == records::JobEnd::OutOfMemory) {
            statusBar()->showMessage(QStringLiteral("Not enough memory to count the values"), 8000);
        }
        if (profiles.end != records::JobEnd::Done) {
            return std::nullopt;
        }
        return std::move(profiles.columns.front());
    };
    // The checklist opens as the column's value filter in force has it: its
    // members checked and the others not, or the other way round.
    const records::Condition* inForce = m_filterBar->ValueFilterOf(column);
    const bool excluding = inForce && inForce->kind == records::MatchKind::NotIn;
    std::vector<std::string> members;  // their keys, in order
    if (inForce) {
        for (const records::Member& member : inForce->members) {
            members.push_back(records::MemberKey(member));
        }
        std::sort(members.begin(), members.end());
    }
    // What no member can name cannot be checked either.
    const auto listed = [this, inForce, excluding,
                         &members](const records::ColumnProfile& profile) {
        std::vector<ChecklistValue> values;
        for (const records::CountedValue& counted : profile.top) {
            if (std::optional<records::Member> member =
                    records::MemberOf(counted.value, m_cache->Decoder())) {
                const bool named =
                    std::binary_search(members.begin(), members.end(), records::MemberKey(*member));
                values.push_back({MemberShown(*member), counted.count, std::move(*member),
                                  !inForce || named != excluding});
            }
        }
        return values;
    };
    const std::optional<records::ColumnProfile> profile = count(nullptr);
    if (!profile) {
        return;
    }
    std::vector<ChecklistValue> values = listed(*profile);
    std::int64_t counted = 0;
    for (const ChecklistValue& value : values) {
        counted += value.count;
    }
    const bool every = profile->exact && counted == profile->records;
    // The filter's members past the values listed are listed after them.
    if (inForce && !every) {
        std::vector<std::string> shownKeys;
        for (const ChecklistValue& value : values) {
            shownKeys.push_back(records::MemberKey(value.member));
        }
        std::sort(shownKeys.begin(), shownKeys.end());
        records::Condition unlisted;
        unlisted.column = &column;
        unlisted.kind = records::MatchKind::In;
        for (const records::Member& member : inForce->members) {
            if (!std::binary_search(shownKeys.begin(), shownKeys.end(),
                                    records::MemberKey(member))) {
                unlisted.members.push_back(member);
            }
        }
        std::optional<records::RowFilter> holding =
            unlisted.members.empty() ? std::nullopt
                                     : records::RowFilter::Make(*m_table, {std::move(unlisted)},
                                                                true, m_cache->ShownCodePage());
        if (const std::optional<records::ColumnProfile> found =
                holding ? count(&*holding) : std::nullopt) {
            for (ChecklistValue& value : listed(*found)) {
                values.push_back(std::move(value));
            }
        }
    }
    const auto searchAll = [this, &column, &count, &listed](
                               const QString& text) -> std::optional<std::vector<ChecklistValue>> {
        std::optional<records::RowFilter> containing = records::RowFilter::Make(
            *m_table,
            {records::Condition{&column, records::MatchKind::Contains, text.toStdString()}}, true,
            m_cache->ShownCodePage());
        const std::optional<records::ColumnProfile> found =
            containing ? count(&*containing) : std::nullopt;
        if (!found) {
            return std::nullopt;
        }
        return listed(*found);
    };
    ValueChecklist checklist(m_model->headerData(shown, Qt::Horizontal).toString(),
                             std::move(values), every, excluding, searchAll, this);
    if (checklist.exec() != QDialog::Accepted) {
        return;
    }
    ValueChecklist::Chosen chosen = checklist.Choice();
    if ((chosen.every || chosen.othersShown) && chosen.notIn.empty()) {
        m_filterBar->RemoveValueFilterOf(column);
    } else if (chosen.othersShown || (chosen.every && chosen.notIn.size() < chosen.in.size())) {
        FilterToValues(column, std::move(chosen.notIn), true);
    } else {
        FilterToValues(column, std::move(chosen.in), false);
    }
}

namespace {

// A table's key among the kept arrangements: its whole path, as one key.
QString ArrangementKey(const std::string& path) {
    return kColumnsKey + QString::fromLatin1(QUrl::toPercentEncoding(
                             QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath()));
}

}  // namespace

// The columns by their names as stored, in their order on screen, the
// hidden ones marked with a leading "-".
void BrowseWindow::KeepColumnArrangement() const {
    const QHeaderView& header = *m_view->horizontalHeader();
    QStringList kept;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        kept << (header.isSectionHidden(logical) ? QStringLiteral("-") : QString()) +
                    QString::fromLatin1(
                        m_cache->Columns()[static_cast<std::size_t>(logical)]->name);
    }
    platform::ProgramProfile().Open()->setValue(ArrangementKey(m_path), kept);
}

// Kept for a table of other columns, the arrangement is left unused.
void BrowseWindow::RestoreColumnArrangement() {
    const QStringList kept =
        platform::ProgramProfile().Open()->value(ArrangementKey(m_path)).toStringList();
    const std::vector<const Column*>& columns = m_cache->Columns();
    if (kept.size() != static_cast<qsizetype>(columns.size())) {
        return;
    }
    std::vector<int> order;
    for (const QString& name : kept) {
        const QString plain = name.startsWith(QLatin1Char('-')) ? name.mid(1) : name;
        const auto column = std::find_if(columns.begin(), columns.end(), [&plain](const Column* c) {
            return QString::fromLatin1(c->name) == plain;
        });
        if (column == columns.end() ||
            std::find(order.begin(), order.end(), column - columns.begin()) != order.end()) {
            return;
        }
        order.push_back(static_cast<int>(column - columns.begin()));
    }
    QHeaderView& header = *m_view->horizontalHeader();
    for (int visual = 0; visual < static_cast<int>(order.size()); ++visual) {
        header.moveSection(header.visualIndex(order[static_cast<std::size_t>(visual)]), visual);
        header.setSectionHidden(order[static_cast<std::size_t>(visual)],
                                kept[visual].startsWith(QLatin1Char('-')));
    }
}

std::vector<int> BrowseWindow::ShownOrder() const {
    std::vector<int> order;
    const QHeaderView& header = *m_view->horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        if (!header.isSectionHidden(header.logicalIndex(visual))) {
            order.push_back(header.logicalIndex(visual));
        }
    }
    return order;
}

// The columns as the screen shows them.
void BrowseWindow::OfferProfileColumns() {
    QStringList names;
    int chosen = -1;
    for (const int offered : ShownOrder()) {
        chosen = offered == m_view->Current().column ? static_cast<int>(names.size()) : chosen;
        names << m_model->headerData(offered, Qt::Horizontal).toString();
    }
    m_profile->OfferColumns(names, chosen);
}

void BrowseWindow::createProfileDock() {
    m_profile = new ColumnProfilePane;
    m_profileDock = new QDockWidget(QStringLiteral("Column Profile"), this);
    m_profileDock->setObjectName(QStringLiteral("columnProfileDock"));
    m_profileDock->setAccessibleName(QStringLiteral("Column profile"));
    m_profileDock->setWidget(m_profile);
    addDockWidget(Qt::RightDockWidgetArea, m_profileDock);
    m_profileDock->hide();
    m_profileWait = new QTimer(this);
    m_profileWait->setSingleShot(true);
    m_profileWait->setInterval(kProfileWaitMs);
    connect(m_profileWait, &QTimer::timeout, this, &BrowseWindow::StartProfile);
    connect(m_view, &BrowseView::currentColumnChanged, m_profileWait, qOverload<>(&QTimer::start));
    connect(m_profileDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) {
            StartProfile();
        }
    });
    connect(m_profile, &ColumnProfilePane::columnChosen, this, [this](int offered) {
        const std::vector<int> order = ShownOrder();
        if (offered >= 0 && offered < static_cast<int>(order.size())) {
            m_view->GoToColumn(order[static_cast<std::size_t>(offered)]);
            StartProfile();
        }
    });
    // A profile made before the table was read again names a column of the
    // reading before, which may be gone: only this reading's are filtered on.
    connect(m_profile, &ColumnProfilePane::valueChosen, this,
            [this](const Column* column, const records::Member& member) {
                const std::vector<const Column*>& columns = m_cache->Columns();
                if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
                    FilterToValues(*column, {member}, false);
                }
            });
}

// The job holds the table and the filter itself; the columns point into
// the table it holds. What it tells reaches the pane only while no other
// profile has started since.
void BrowseWindow::StartProfile() {
    m_profileWait->stop();
    m_profileJob.Stop();
    const std::uint64_t generation = ++m_profileGeneration;
    m_profiling = false;
    if (!m_profileDock->isVisible() || m_model->columnCount() == 0) {
        return;
    }
    std::optional<records::RowFilter> filter;
    std::string why;
    if (!BarFilter(filter, why)) {
        filter.reset();
    }
    const int shown = m_view->Current().column;
    const Column* column = m_cache->Columns()[static_cast<std::size_t>(shown)];
    const QString name = m_model->headerData(shown, Qt::Horizontal).toString();
    OfferProfileColumns();
    m_profile->ShowWorking(name, 0, 0);
    m_profiling = true;
    m_profileJob.Start([table = m_browsed->table, column, filter = std::move(filter),
                        codePage = &m_cache->ShownCodePage(), mailbox = m_mailbox, window = this,
                        generation, name](const std::atomic<bool>& stop) {
        records::ProfileRequest request;
        request.columns = {column};
        request.filter = filter ? &*filter : nullptr;
        request.top = kProfiledValues;
        request.nullsAmongTop = true;
        request.histograms = true;
        const records::TextCollation collation;
        // Told as a whole percent, once each.
        std::atomic<std::int64_t> told{-1};
        records::Profiles profiles = records::ProfileColumns(
            *table, request, collation, *codePage, [&](std::int64_t done, std::int64_t total) {
                const std::int64_t percent = total > 0 ? done * 100 / total : 0;
                if (told.exchange(percent) != percent) {
                    mailbox->Post([window, generation, name, done, total] {
                        if (generation == window->m_profileGeneration) {
                            window->m_profile->ShowWorking(name, done, total);
                        }
                    });
                }
                return !stop.load();
            });
        mailbox->Post([window, generation, profiles = std::move(profiles)] {
            window->ShowProfile(generation, profiles);
        });
    });
}

void BrowseWindow::ShowProfile(std::uint64_t generation, const records::Profiles& profiles) {
    if (generation != m_profileGeneration) {
        return;
    }
    m_profiling = false;
    switch (profiles.end) {
        case records::JobEnd::Done:
            m_profile->ShowProfile(profiles.columns.front(), m_cache->Decoder());
            break;
        case records::JobEnd::Stopped: m_profile->ShowStopped(); break;
        case records::JobEnd::OutOfMemory: m_profile->ShowOutOfMemory(); break;
    }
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
        outcome = writers::ExportRows(*m_table, columns, m_model->Order(), target->format,
                                      target->path, m_cache->ShownCodePage(),
                                      progress.AsProgress());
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

// A watch follows the file it was set on: a file renamed over the table or
// deleted is told of (its link count drops) but watched no more, so the
// watch is set again on the file that is there now. Watchers miss changes on
// network shares: the file is looked at on a timer as well, and whenever the
// window or the program gains focus.
void BrowseWindow::WatchTable() {
    if (Table::ReadFromCopy(m_path)) {
        return;
    }
    if (!m_watch) {
        m_watch = new FileWatch(this);
        m_lookSoon = new QTimer(this);
        m_lookSoon->setSingleShot(true);
        m_lookSoon->setInterval(kBurstMs);
        connect(m_lookSoon, &QTimer::timeout, this, &BrowseWindow::LookAtTableNow);
        connect(m_watch, &FileWatch::changed, m_lookSoon, qOverload<>(&QTimer::start));
        m_lookTimer = new QTimer(this);
        m_lookTimer->setInterval(kLookIntervalMs);
        connect(m_lookTimer, &QTimer::timeout, this, &BrowseWindow::LookAtTableNow);
        m_lookTimer->start();
        m_stillTimer = new QTimer(this);
        m_stillTimer->setSingleShot(true);
        m_stillTimer->setInterval(kStillMs);
        connect(m_stillTimer, &QTimer::timeout, this, [this] {
            if (records::LookAtFile(m_path).SameAs(m_seen)) {
                StartSurvey();
            } else {
                m_stillTimer->start();
            }
        });
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) {
                        LookAtTableNow();
                    }
                });
    }
    m_watch->Watch(QFile::decodeName(m_path.c_str()));
    m_watch->WatchFolder(false);
}

// A change found while a sort or filter runs waits for it: the job reads
// the table as it was, and its rows are shown first.
void BrowseWindow::LookAtTableNow() {
    if (!WatchesTable() || m_looksHeld > 0) {
        return;
    }
    const records::FileLook now = records::LookAtFile(m_path);
    const records::TableChange change = records::CompareLooks(m_seen, now, m_cache->RowCount());
    if (change == records::TableChange::Unchanged) {
        return;
    }
    if (change == records::TableChange::Gone) {
        if (m_seen.present) {
            m_seen = now;
            // Watched while the table is gone from it, to tell when it is
            // back: a watch on a folder of many files can take the kernel a
            // while to set.
            m_watch->WatchFolder(true);
            ChangeBar().Tell(QStringLiteral(
                "The table is no longer on disk; the records read before are still shown."));
        }
        return;
    }
    if (m_rows->Busy()) {
        m_lookWhenSettled = true;
        return;
    }
    ReadTableAgain(change);
}

// The file may have changed again between the look and the open: the file
// opened says what became of the table. One that cannot be opened now is
// tried again at the next look. The table read before goes once the jobs
// reading it have ended, and with it its descriptor.
void BrowseWindow::ReadTableAgain(records::TableChange change) {
    Result<Table> table = Table::Open(m_path);
    if (!table) {
        return;
    }
    const records::FileLook seen = records::LookAtOpenFile(table->Descriptor());
    const std::int64_t before = m_cache->RowCount();
    change = records::CompareLooks(m_seen, seen, before);
    if (change == records::TableChange::Unchanged || change == records::TableChange::Gone) {
        return;
    }
    const bool sameColumns = SameColumns(*m_table, *table);
    const bool kept = sameColumns && (change == records::TableChange::Appended ||
                                      change == records::TableChange::ChangedInPlace);
    if (!sameColumns) {
        change = records::TableChange::Replaced;
    }
    auto browsed = std::make_shared<BrowsedTable>(std::move(*table), m_cache->ShownCodePage());
    browsed->rows.Continue(m_rows->Generation(), kept ? m_rows->Shown() : records::RowsState{});
    m_browsed = std::move(browsed);
    m_table = m_browsed->table.get();
    m_cache = &m_browsed->cache;
    m_rows = &m_browsed->rows;
    m_identity = seen.identity;
    m_seen = seen;
    m_details->UseTable(m_browsed->table);
    const std::shared_ptr<records::RowCache> cache(m_browsed, m_cache);
    if (kept) {
        m_filterBar->UseColumns(m_cache->Columns());
        m_model->UseCache(cache);
        const std::int64_t appended = m_cache->RowCount() - before;
        if (appended > 0) {
            statusBar()->showMessage(NewRecords(appended), 8000);
            TellCoverage(before);
        }
        // A profile under way is left to end, so that one of a table that
        // keeps growing is ever shown.
        if (!m_profiling) {
            StartProfile();
        }
    } else {
        m_model->ShowTable(cache);
        QStringList names;
        for (int shown = 0; shown < m_model->columnCount(); ++shown) {
            names << m_model->headerData(shown, Qt::Horizontal).toString();
        }
        m_filterBar->Reset(m_cache->Columns(), names);
        m_view->horizontalHeader()->setSortIndicatorShown(false);
        HideCoverage();
        // Other columns, each in its place and shown as on opening, the
        // first current.
        if (!sameColumns) {
            QHeaderView& header = *m_view->horizontalHeader();
            for (int logical = 0; logical < header.count(); ++logical) {
                header.moveSection(header.visualIndex(logical), logical);
                header.showSection(logical);
            }
            m_view->GoToColumn(0);
            m_view->FitColumns(records::SampleRows(*m_table, m_cache->Columns(),
                                                   m_cache->RowCount(), m_cache->Decoder()));
            RestoreColumnArrangement();
        }
        ChangeBar().Tell(
            change == records::TableChange::CutShort
                ? QStringLiteral("The table was cut short on disk and has been read again.")
                : QStringLiteral("The table was replaced on disk and has been read again."));
        StartProfile();
    }
    WatchTable();
    ShowRowCount();
    ShowCurrentRecord(m_view->CurrentRecord());
    SurveyWhenStill();
}

void BrowseWindow::TellCoverage(std::int64_t before) {
    const records::RowsState& shown = m_rows->Shown();
    if (!shown.matches && !shown.sort) {
        return;
    }
    m_covered = m_covered.value_or(before);
    const QString how = !shown.sort     ? QStringLiteral("Filtered")
                        : shown.matches ? QStringLiteral("Filtered and sorted")
                                        : QStringLiteral("Sorted");
    CoverageBar().Tell(
        QStringLiteral("%1 over the first %2 records; %3 since.")
            .arg(how, Count(*m_covered), NewRecords(m_cache->RowCount() - *m_covered)));
}

// The bars are made once there is something to tell, below the problems
// bar: the table changed, then what the rows shown cover.
NoticeBar& BrowseWindow::ChangeBar() {
    if (!m_changeBar) {
        m_changeBar = new NoticeBar(QStringLiteral("Table changed on disk"), QString());
        m_changeBar->setObjectName(QStringLiteral("tableChanged"));
        m_bars->insertWidget(m_bars->indexOf(m_problemsBar) + 1, m_changeBar);
    }
    return *m_changeBar;
}

NoticeBar& BrowseWindow::CoverageBar() {
    if (!m_coverageBar) {
        m_coverageBar = new NoticeBar(QStringLiteral("Rows shown"), QStringLiteral("&Refresh"));
        m_coverageBar->setObjectName(QStringLiteral("rowsCoverage"));
        connect(m_coverageBar, &NoticeBar::actionChosen, this, &BrowseWindow::Refresh);
        QWidget* above = m_changeBar ? static_cast<QWidget*>(m_changeBar) : m_problemsBar;
        m_bars->insertWidget(m_bars->indexOf(above) + 1, m_coverageBar);
    }
    return *m_coverageBar;
}

void BrowseWindow::HideCoverage() {
    m_covered.reset();
    if (m_coverageBar) {
        m_coverageBar->hide();
    }
}

void BrowseWindow::Refresh() {
    HideCoverage();
    if (m_rows->Shown().matches) {
        ApplyFilter();
    } else {
        Apply(m_rows->SortAgain());
    }
}

void BrowseWindow::SurveyWhenStill() {
    m_surveyJob.Stop();
    m_survey.reset();
    m_stillTimer->start();
}

bool BrowseWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        LookAtTableNow();
    }
    return QMainWindow::event(event);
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
