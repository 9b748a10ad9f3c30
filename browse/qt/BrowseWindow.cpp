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
#include "FieldType.h"
#include "MessageBox.h"
#include "RecordDetails.h"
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
    m_stopSurvey = true;
    if (m_surveyThread.joinable()) {
        m_surveyThread.join();
    }
    delete m_detailsDock;
    delete takeCentralWidget();
    delete m_model;
}

void BrowseWindow::createActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* copy = edit->addAction(QStringLiteral("&Copy"), this, &BrowseWindow::OnCopy);
    copy->setShortcut(QKeySequence::Copy);
    QAction* selectAll =
        edit->addAction(QStringLiteral("Select &All"), m_view, &BrowseView::SelectAllRecords);
    selectAll->setShortcut(QKeySequence::SelectAll);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* details = m_detailsDock->toggleViewAction();
    details->setText(QStringLiteral("Record &Details"));
    details->setShortcut(QKeySequence(Qt::Key_F4));
    view->addAction(details);

    QMenu* go = menuBar()->addMenu(QStringLiteral("&Go"));
    QAction* goTo =
        go->addAction(QStringLiteral("&Go to Record..."), this, &BrowseWindow::OnGoToRecord);
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QAction* action : {close, copy, selectAll, details, goTo}) {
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
    for (QLabel* pane : {m_recordPane, m_countPane, m_deletedPane, m_codePagePane}) {
        statusBar()->addWidget(pane);
    }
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
    m_surveyThread = std::thread([this] {
        std::optional<TableSurvey> survey = SurveyTable(
            m_table, [this](std::int64_t, std::int64_t) { return !m_stopSurvey.load(); });
        if (survey) {
            QMetaObject::invokeMethod(
                this, [this, result = *survey] { ShowSurvey(result); }, Qt::QueuedConnection);
        }
    });
}

void BrowseWindow::ShowSurvey(const TableSurvey& survey) {
    m_survey = survey;
    if (survey.deletedRecords > 0) {
        m_deletedPane->setText(QStringLiteral("%1 deleted").arg(Count(survey.deletedRecords)));
        m_deletedPane->show();
    }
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
