/*
 * Builds the main window and turns menu items, toolbar buttons, accelerator keys and dropped
 * tables into commands and browse windows. A command action carries its id; triggering it runs
 * RouteCommand, which asks the router for a handler and then refreshes the actions' states.
 * Choosing a table only stores its path in g_strTablePath and the path box, and browsing and
 * querying read it from there later. Browse and SQL windows are tracked through guarded pointers,
 * so deleted ones drop out of the lists by themselves. Construction order matters: the menus and
 * toolbar look up actions that createActions has already made.
 */
#include "CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "CTabulonDoc.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/DroppedTables.h"
#include "sql/qt/SqlWindow.h"
#include "platform/AcceleratorFilter.h"
#include "platform/CommandToolTips.h"
#include "platform/FileDialog.h"
#include "platform/KeyboardLocks.h"
#include "platform/MessageBox.h"
#include "platform/SystemFont.h"
#include "res/Accelerators.h"
#include "res/Images.h"
#include "res/MainMenu.h"
#include "res/StringTable.h"
#include "res/Toolbar.h"
#include "res/resource.h"
#include "table/CodePage.h"
#include "table/TableError.h"
#include "table/TablePath.h"
#include "views/qt/CTabulonView.h"

using namespace tabulon::res;

namespace {

// Buttons as the toolbar's pictures first give them (the picture plus 7
// pixels each way), and as the frame then sets them, with the text below.
constexpr QSize kLoadedButtonSize(kToolbarImageWidth + 7, kToolbarImageHeight + 7);
constexpr QSize kButtonSize(42, 40);
constexpr int kPathBoxSlotWidth = 200;
constexpr QPoint kPathBoxTopLeft(60, 8);

// Labels and patterns alternate between single bars, and a double bar ends the list.
const QString kTableFilter = QStringLiteral("dBase,FoxPro,xBase Files (*.dbf)|*.dbf||");
// In millimetres, the unit OnPrintButton passes along with them.
const QMarginsF kPrintMargins(15, 15, 15, 15);
const QString kNothingToPrint =
    QStringLiteral("There is nothing to print: show a table's information, columns or data first.");

// The windows of a list that have not closed since.
template <typename Window>
QList<Window*> OpenWindows(const QList<QPointer<Window>>& listed) {
    QList<Window*> windows;
    for (const QPointer<Window>& window : listed) {
        // A QPointer turns null when its window is deleted. A window that is only hidden still
        // counts as open.
        if (window) {
            windows << window.data();
        }
    }
    return windows;
}

}  // namespace

// Members are initialised in the order of their declaration, and m_pView stands before m_router,
// so the router gets a view that already exists. The router is given the addresses of document and
// application, which therefore have to outlive its use.
CMainFrame::CMainFrame(CTabulonDoc& document, tabulon::platform::CommandTarget& application,
                       const tabulon::platform::Profile& profile)
    : m_pView(new CTabulonView(this)),
      m_router{m_pView, &document, this, &application},
      m_recentTables(profile) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(ApplicationIcon());
    setCentralWidget(m_pView);
    // The grid, not the path box, has the keyboard when the window comes up.
    m_pView->setFocus();
    // Three quarters of the free screen area each way: 1920 x 1040 gives 1440 x 780.
    resize(QGuiApplication::primaryScreen()->availableSize() * 3 / 4);
    setAcceptDrops(true);

    MapCommand(ID_OPEN_TABLE, [this] { OnOpenTable(); });
    MapCommand(ID_PRINT_BUTTON, [this] { OnPrintButton(); });
    MapCommand(ID_TABLE_BROWSE, [this] { OnBrowse(); });
    MapCommand(ID_TABLE_SQL, [this] { OnSqlQuery(); });
    // The toolbar does not exist yet; the lambda reads m_wndToolBar only when the command runs.
    MapCommand(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setHidden(!m_wndToolBar->isHidden()); });
    MapCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setHidden(!statusBar()->isHidden()); });

    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    connect(&document, &CTabulonDoc::titleChanged, this, &CMainFrame::UpdateFrameTitle);
    // The signal reports later changes only, so the title the document already has is fetched
    // here.
    UpdateFrameTitle(document.GetTitle());
    // Comes last because it reads m_wndToolBar, which is null until createToolBar has run.
    UpdateCommandUI();
}

// The frame passes these windows no parent, so it deletes them itself. BrowseWindows() and
// SqlWindows() return separate lists of plain pointers, which stay unchanged while the guarded
// pointers turn null.
CMainFrame::~CMainFrame() {
    qDeleteAll(BrowseWindows());
    qDeleteAll(SqlWindows());
}

// The frame becomes the action's parent, which is how UpdateCommandUI finds it, and the id in its
// data marks it as a command.
QAction* CMainFrame::CommandAction(unsigned id, const QString& text) {
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setStatusTip(StatusPrompt(id));
    const QString toolTip = ToolTipText(id);
    // Without a tool tip of its own, a QAction falls back on its text.
    if (!toolTip.isEmpty()) {
        action->setToolTip(toolTip);
    }
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    return action;
}

bool CMainFrame::RouteCommand(unsigned id) {
    const bool handled = m_router.Route(id);
    // A command may change what is available or shown, such as a hidden bar, so the states are
    // refreshed whether or not it was handled.
    UpdateCommandUI();
    return handled;
}

void CMainFrame::UpdateCommandUI() {
    for (QAction* action : findChildren<QAction*>()) {
        // Actions without an id, such as the Encoding choices, are no commands; routing would
        // wrongly grey them out.
        if (!action->data().isValid()) {
            continue;
        }
        const unsigned id = action->data().toUInt();
        // The placeholder carries the first recent file's id, which the application handles, so
        // CanRoute alone would enable it although it stands for no file.
        action->setEnabled(action != m_recentFilePlaceholder && m_router.CanRoute(id));
        if (id == ID_VIEW_TOOLBAR) {
            // isHidden is false for a bar whose window is not on screen yet, so the tick is right
            // before the first show. setChecked does not emit triggered, so the command is not run
            // again.
            action->setChecked(!m_wndToolBar->isHidden());
        } else if (id == ID_VIEW_STATUS_BAR) {
            action->setChecked(!statusBar()->isHidden());
        }
    }
}

// One action per menu item and one per toolbar button, each carrying its
// command id. Accelerators are no actions' shortcuts: the frame takes their
// keys before any of its controls sees them, and the menus show the keys in
// their texts.
void CMainFrame::createActions() {
    for (const Menu& menu : MainFrameMenu()) {
        for (const MenuItem& item : menu.items) {
            // An item without text is a separator and gets no action; createMenus applies the same
            // test.
            if (item.text) {
                QAction* action = CommandAction(item.id, QString::fromLatin1(item.text));
                action->setCheckable(item.id == ID_VIEW_TOOLBAR || item.id == ID_VIEW_STATUS_BAR);
                m_menuActions[item.id] = action;
            }
        }
    }
    // The menu's own first recent-file item stands in while the list is empty; ShowRecentFiles
    // inserts the real entries before it.
    m_recentFilePlaceholder = m_menuActions[ID_FILE_MRU_FIRST];
    createEncodingActions();
    for (const ToolbarItem& item : MainToolbar()) {
        if (item.id != 0) {
            // Toolbar buttons have actions apart from the menu's, kept in step through the shared
            // id. Their text stays empty until createToolBar has placed the path box.
            QAction* action = CommandAction(item.id, QString());
            action->setIcon(ToolbarImage(item.image));
            m_toolbarActions[item.id] = action;
        }
    }
    qApp->installEventFilter(new tabulon::platform::AcceleratorFilter(
        this, MainFrameAccelerators(), [this](unsigned id) { RouteCommand(id); }));
}

// The Encoding choices are no commands: they only tell the view which code
// page to show the texts in, from now on and for the listing on display.
void CMainFrame::createEncodingActions() {
    m_encodingActions = new QActionGroup(this);
    m_encodingActions->setExclusive(true);
    // Automatic has to be the group's first action: createMenus takes the first one alone and puts
    // the rest below a separator.
    QAction* automatic = m_encodingActions->addAction(QStringLiteral("&Automatic"));
    automatic->setStatusTip(QStringLiteral("Show each table in the code page it names"));
    automatic->setCheckable(true);
    automatic->setChecked(true);
    for (const tabulon::CodePageInfo& codePage : tabulon::KnownCodePages()) {
        QAction* action = m_encodingActions->addAction(QString::fromLatin1(codePage.menuName));
        action->setStatusTip(QStringLiteral("Show the tables in this code page"));
        action->setCheckable(true);
        // The lambda keeps the address of the entry, not a copy, so the list of code pages must
        // outlive the action.
        connect(action, &QAction::triggered, this,
                [this, page = &codePage] { UseChosenCodePage(page); });
    }
    // Null stands for Automatic, where each table's own code page counts.
    connect(automatic, &QAction::triggered, this, [this] { UseChosenCodePage(nullptr); });
}

// The choice holds for the session's listings; each browse window has a
// choice of its own.
void CMainFrame::UseChosenCodePage(const tabulon::CodePageInfo* codePage) {
    m_pView->SetChosenCodePage(codePage);
}

void CMainFrame::createMenus() {
    for (const Menu& menuResource : MainFrameMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(menuResource.title));
        // Qt would otherwise hide separators that follow one another or stand at either end of the
        // menu.
        menu->setSeparatorsCollapsible(false);
        // Refreshes the states just before the menu appears, for changes made other than through a
        // command.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        for (const MenuItem& item : menuResource.items) {
            if (item.text) {
                menu->addAction(m_menuActions[item.id]);
            } else {
                menu->addSeparator();
            }
        }
        // The Encoding submenu goes into whichever menu holds the Status Bar item, so it depends
        // on neither that menu's title nor its position.
        if (menu->actions().contains(m_menuActions[ID_VIEW_STATUS_BAR])) {
            m_encodingMenu = menu->addMenu(QStringLiteral("&Encoding"));
            m_encodingMenu->addAction(m_encodingActions->actions().constFirst());
            m_encodingMenu->addSeparator();
            m_encodingMenu->addActions(m_encodingActions->actions().mid(1));
        }
    }
}

// Works in two passes: picture-only buttons of the first size give the layout that createPathBox
// measures, and only then do the texts, the font and the final size follow. Setting the texts or
// final size earlier would change the path box's right and bottom edges.
void CMainFrame::createToolBar() {
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("toolBar"));
    m_wndToolBar->setAccessibleName(QStringLiteral("Toolbar"));
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndToolBar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* toolTips = new tabulon::platform::CommandToolTips(m_wndToolBar);
    for (const ToolbarItem& item : MainToolbar()) {
        if (item.id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolbarActions[item.id];
        m_wndToolBar->addAction(action);
        m_wndToolBar->widgetForAction(action)->installEventFilter(toolTips);
    }
    SetButtonSizes(kLoadedButtonSize);

    createPathBox();

    // createPathBox has taken the path box's action out of the hash, so that toolbar item must
    // have no text: looking it up here would yield a null action.
    for (const ToolbarItem& item : MainToolbar()) {
        if (item.text) {
            m_toolbarActions[item.id]->setText(QString::fromLatin1(item.text));
        }
    }
    m_wndToolBar->setFont(tabulon::platform::SystemFont());
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SetButtonSizes(kButtonSize);

    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

// The path box's button becomes a 200-pixel gap. The box is placed once, in
// the toolbar's first layout: left 60 and top 8, its right and bottom edges
// those of the gap while the buttons still have their first size. Nothing
// lays it out again, also when the buttons grow or the toolbar floats or
// docks elsewhere; it only hides and shows with the toolbar.
void CMainFrame::createPathBox() {
    // Taken out of the hash because the action is deleted below; ToolbarAction then returns null
    // for this id.
    QAction* placeholder = m_toolbarActions.take(IDC_PATH_BOX);
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("pathBoxSlot"));
    slot->setAccessibleName(QStringLiteral("Path box slot"));
    slot->setFixedSize(kPathBoxSlotWidth, kLoadedButtonSize.height());
    // The slot goes in before the placeholder and so inherits its position once the placeholder is
    // removed. The toolbar takes ownership of it.
    m_wndToolBar->insertWidget(placeholder, slot);
    m_wndToolBar->removeAction(placeholder);
    delete placeholder;

    // Forces the layout to run now; the slot's geometry would otherwise not be worked out before
    // the toolbar is shown.
    m_wndToolBar->adjustSize();
    m_wndToolBar->layout()->activate();
    QRect box = slot->geometry();
    // setTopLeft moves only that corner and keeps the right and bottom edges, so the width
    // changes. A slot covering x 100 to 299 gives a box from 60 to 299, 240 pixels wide.
    box.setTopLeft(kPathBoxTopLeft);

    // A child of the toolbar that is never added to its layout, which is why later layouts leave
    // it where it is.
    m_wndPathBox = new QLineEdit(m_wndToolBar);
    m_wndPathBox->setObjectName(QStringLiteral("pathBox"));
    m_wndPathBox->setAccessibleName(QStringLiteral("Table path"));
    m_wndPathBox->setFrame(false);
    m_wndPathBox->setGeometry(box);
    m_wndPathBox->setFont(tabulon::platform::SystemFont());
}

// Fixes the size of every tool button. The path box slot follows in height only, keeping its
// 200-pixel width, and separators are neither kind and stay as they are.
void CMainFrame::SetButtonSizes(QSize size) {
    for (QAction* action : m_wndToolBar->actions()) {
        QWidget* widget = m_wndToolBar->widgetForAction(action);
        if (qobject_cast<QToolButton*>(widget)) {
            widget->setFixedSize(size);
        } else if (widget && widget->objectName() == QLatin1String("pathBoxSlot")) {
            widget->setFixedHeight(size.height());
        }
    }
}

void CMainFrame::createStatusBar() {
    m_keyboardLocks = new tabulon::platform::KeyboardLocks(this);
    qApp->installEventFilter(m_keyboardLocks);
    auto* messagePane = new QLabel(LoadString(IDS_IDLE_MESSAGE));
    messagePane->setObjectName(QStringLiteral("messagePane"));
    // Stretch 1 gives this pane the spare width. It is a normal item, so showMessage covers it for
    // a while, whereas the permanent lock panes stay visible.
    statusBar()->addWidget(messagePane, 1);
    // The order must match the array of states in UpdateLockPanes, which pairs the two by index.
    const std::array<unsigned, 3> indicators = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                                ID_INDICATOR_SCRL};
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        const QString text = LoadString(indicators[i]);
        auto* pane = new QLabel;
        // The accessible name holds the indicator's text for good; UpdateLockPanes copies it from
        // here when the lock is on.
        pane->setAccessibleName(text);
        pane->setAlignment(Qt::AlignCenter);
        // A fixed width keeps the panes from shifting as their texts come and go: a text 28 pixels
        // wide gets a pane of 40.
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text) + 12);
        statusBar()->addPermanentWidget(pane);
        m_lockPanes[i] = pane;
    }
    connect(m_keyboardLocks, &tabulon::platform::KeyboardLocks::changed, this,
            &CMainFrame::UpdateLockPanes);
    connect(m_pView, &CTabulonView::statusMessage, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
    // The panes are still blank, and the signal tells only of later changes.
    UpdateLockPanes();
}

void CMainFrame::UpdateLockPanes() {
    const std::array<bool, 3> on = {m_keyboardLocks->CapsLock(), m_keyboardLocks->NumLock(),
                                    m_keyboardLocks->ScrollLock()};
    for (std::size_t i = 0; i < m_lockPanes.size(); ++i) {
        m_lockPanes[i]->setText(on[i] ? m_lockPanes[i]->accessibleName() : QString());
    }
}

// The caption is the document's title, a separator, and the window title of
// the document template, which is empty.
void CMainFrame::UpdateFrameTitle(const QString& documentTitle) {
    // The resource string holds several fields separated by line feeds, of which the first is the
    // window title. With that field empty, a document titled "Untitled" gives the caption
    // "Untitled - ".
    const QString windowTitle = LoadString(IDR_MAINFRAME).section(QLatin1Char('\n'), 0, 0);
    setWindowTitle(documentTitle + QStringLiteral(" - ") + windowTitle);
}

QAction* CMainFrame::ToolbarAction(unsigned id) const {
    return m_toolbarActions.value(id);
}

// Replaces all recent-file entries at once. Deleting an action also takes it out of the menu, and
// inserting each new one before the placeholder keeps the order of paths.
void CMainFrame::ShowRecentFiles(const QStringList& paths) {
    qDeleteAll(m_recentFileActions);
    m_recentFileActions.clear();
    // Relies on the File menu being the first in the menu bar.
    QMenu* fileMenu = menuBar()->actions().constFirst()->menu();
    for (int i = 0; i < paths.size(); ++i) {
        // Numbers start at 1 and serve as access keys: the first entry reads "&1" and then its
        // path.
        const QString text =
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(paths[i]));
        // The id carries the position: the third path gets ID_FILE_MRU_FIRST + 2, from which
        // CTabulonApp::OnOpenRecentFile works out index 2 again. The application handles four such
        // ids.
        QAction* action = CommandAction(ID_FILE_MRU_FIRST + i, text);
        fileMenu->insertAction(m_recentFilePlaceholder, action);
        m_recentFileActions << action;
    }
    m_recentFilePlaceholder->setVisible(paths.isEmpty());
    // The new actions start out enabled, so their states have to be worked out afresh.
    UpdateCommandUI();
}

// A name that does not exist is accepted, so a missing table shows up only when a command reads
// it. Cancelling leaves the earlier selection in place.
void CMainFrame::OnOpenTable() {
    const std::optional<QString> path = tabulon::platform::ChooseFileToOpen(
        nullptr, kTableFilter, tabulon::platform::FileMustExist::No);
    if (path) {
        SelectTable(*path);
    }
}

std::optional<tabulon::GridPrinter> CMainFrame::ListingPrinter() const {
    const QAbstractItemModel& model = *m_pView->model();
    if (model.columnCount() == 0) {
        return std::nullopt;
    }
    const QHeaderView& header = *m_pView->horizontalHeader();
    QList<int> columns;
    // Walks the columns from left to right as displayed and notes their model indexes. With
    // columns 0, 1, 2 and the last dragged to the front, the list is 2, 0, 1; hiding column 0
    // makes it 2, 1.
    for (int visual = 0; visual < header.count(); ++visual) {
        if (!header.isSectionHidden(header.logicalIndex(visual))) {
            columns << header.logicalIndex(visual);
        }
    }
    // The path comes from the listing, not from g_strTablePath, since another table may have been
    // selected after the listing was read.
    const std::string& tablePath = m_pView->ListingSource().tablePath;
    return tabulon::GridPrinter(model, columns,
                                QDir::toNativeSeparators(QFile::decodeName(tablePath.c_str())));
}

// The preview comes first, turned to landscape when that makes the columns
// fit; its Print button leads on to the print dialog.
void CMainFrame::OnPrintButton() {
    const std::optional<tabulon::GridPrinter> gridPrinter = ListingPrinter();
    if (!gridPrinter) {
        tabulon::platform::ShowMessageBox(kNothingToPrint);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A printer's own margins may be none at all, as a PDF file's are; the
    // page needs a border that every printer can print inside.
    printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
    // Set after the margins, so that FittingOrientation is handed a printer that already has them.
    printer.setPageOrientation(gridPrinter->FittingOrientation(printer));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    preview.resize(size() * 9 / 10);
    // The preview may ask for its pages repeatedly. Capturing the local gridPrinter by reference
    // works because exec() returns only when the dialog has ended.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&gridPrinter](QPrinter* target) { gridPrinter->Print(*target); });
    preview.exec();
}

void CMainFrame::SelectTable(const QString& path) {
    // Kept as the encoded file name, the form in which the browse and query commands read it.
    g_strTablePath = QFile::encodeName(path).toStdString();
    // Filled from the stored bytes rather than from path, so the box shows the name the commands
    // will use.
    m_wndPathBox->setText(QFile::decodeName(g_strTablePath.c_str()));
    // Like the platform's edit box, it shows the start of a long path.
    m_wndPathBox->setCursorPosition(0);
}

// Ends in one of four ways: a message when no table is selected, the existing window brought
// forward, a new window, or, when opening fails, the table dropped from the recent ones.
void CMainFrame::OnBrowse() {
    if (g_strTablePath.empty()) {
        tabulon::platform::ShowMessageBox(QString::fromStdString(
            tabulon::TableErrorMessage(tabulon::TableError::NoPath, g_strTablePath)));
        return;
    }
    using tabulon::browse::BrowseWindow;
    const QString path = QFile::decodeName(g_strTablePath.c_str());
    // One window per table: browsing it again brings its window forward.
    if (BrowseWindow* open = BrowseWindowOf(g_strTablePath)) {
        open->show();
        open->raise();
        open->activateWindow();
        m_recentTables.Add(path);
        ShowRecentTables();
        return;
    }
    const std::optional<tabulon::records::FileIdentity> identity =
        tabulon::records::IdentityOfPath(g_strTablePath);
    // Without an identity there is nothing to look up. A missing entry and a stored null lead to
    // the same call, with no code page chosen.
    const auto chosen = identity ? m_tableCodePages.find(*identity) : m_tableCodePages.end();
    BrowseWindow* window = BrowseWindow::Open(
        g_strTablePath, chosen != m_tableCodePages.end() ? chosen->second : nullptr);
    if (!window) {
        m_recentTables.Remove(path);
        ShowRecentTables();
        return;
    }
    // Every path becomes the selected table in turn, so the last one stays selected.
    connect(window, &BrowseWindow::tablesToBrowse, this, [this](const QStringList& paths) {
        for (const QString& path : paths) {
            BrowseTable(path);
        }
    });
    // The identity is copied when the window opens, so the choice is filed under the file it was
    // opened on. A window without an identity has its choice forgotten.
    connect(window, &BrowseWindow::codePageChosen, this,
            [this, shown = window->Identity()](const tabulon::CodePageInfo* codePage) {
                if (shown) {
                    m_tableCodePages[*shown] = codePage;
                }
            });
    connect(window, &BrowseWindow::mainWindowWanted, this, [this] {
        show();
        raise();
        activateWindow();
    });
    // Uses the table of the window that asks, which need not be the selected one. The connection
    // ends with the window, so the captured pointer is not used after that.
    connect(window, &BrowseWindow::sqlWanted, this, [this, window] {
        QueryFolderOf(QFile::decodeName(window->TablePath().c_str()));
    });
    m_browseWindows.removeAll(nullptr);  // the windows closed meanwhile
    // Has to come before ShowRecentTables, which fills the menus of listed windows only; the new
    // window would otherwise miss the list.
    m_browseWindows << window;
    m_recentTables.Add(path);
    ShowRecentTables();
    window->show();
}

void CMainFrame::ShowRecentTables() {
    const QStringList paths = m_recentTables.Paths();
    for (tabulon::browse::BrowseWindow* window : BrowseWindows()) {
        window->ShowRecentTables(paths);
    }
}

// The selection changes even when the table cannot be read. Looking the window up afterwards
// covers both a new one and one brought forward, and gives null if neither exists.
tabulon::browse::BrowseWindow* CMainFrame::BrowseTable(const QString& path) {
    SelectTable(path);
    OnBrowse();
    return BrowseWindowOf(g_strTablePath);
}

tabulon::browse::BrowseWindow* CMainFrame::BrowseWindowOf(const std::string& tablePath) const {
    // Matching by identity finds a file under another spelling of its path. The check that
    // identity has a value matters: two empty optionals compare equal, so a missing file would
    // otherwise match any window without an identity.
    const std::optional<tabulon::records::FileIdentity> identity =
        tabulon::records::IdentityOfPath(tablePath);
    for (tabulon::browse::BrowseWindow* window : BrowseWindows()) {
        // A window whose file has gone since is still found by its path.
        if ((identity && window->Identity() == identity) || window->TablePath() == tablePath) {
            return window;
        }
    }
    return nullptr;
}

QList<tabulon::browse::BrowseWindow*> CMainFrame::BrowseWindows() const {
    return OpenWindows(m_browseWindows);
}

// The selected table serves only to name the folder; it is not opened here.
void CMainFrame::OnSqlQuery() {
    if (g_strTablePath.empty()) {
        tabulon::platform::ShowMessageBox(QString::fromStdString(
            tabulon::TableErrorMessage(tabulon::TableError::NoPath, g_strTablePath)));
        return;
    }
    QueryFolderOf(QFile::decodeName(g_strTablePath.c_str()));
}

tabulon::sqlwindow::SqlWindow* CMainFrame::QueryFolderOf(const QString& tablePath) {
    using tabulon::sqlwindow::SqlWindow;
    // Folders are compared in canonical form, so /data/a.dbf and /data/b.dbf lead to the same
    // window.
    const QString folder = SqlWindow::CanonicalFolder(QFileInfo(tablePath).absolutePath());
    for (SqlWindow* open : SqlWindows()) {
        if (open->Folder() == folder) {
            open->show();
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    // Created without a parent, so the frame's destructor deletes it if it still exists then.
    auto* window = new SqlWindow(folder);
    connect(window, &SqlWindow::mainWindowWanted, this, [this] {
        show();
        raise();
        activateWindow();
    });
    m_sqlWindows.removeAll(nullptr);  // the windows closed meanwhile
    m_sqlWindows << window;
    window->show();
    return window;
}

QList<tabulon::sqlwindow::SqlWindow*> CMainFrame::SqlWindows() const {
    return OpenWindows(m_sqlWindows);
}

// Qt by default ends the program after its last window closes, so a browse or SQL window left open
// would keep it running. The loops use separate lists, which do not change when a window is
// deleted on closing.
void CMainFrame::closeEvent(QCloseEvent* event) {
    for (tabulon::browse::BrowseWindow* window : BrowseWindows()) {
        window->close();
    }
    for (tabulon::sqlwindow::SqlWindow* window : SqlWindows()) {
        window->close();
    }
    QMainWindow::closeEvent(event);
}

// Qt delivers the drop only if the drag was accepted on entering, so a drag without tables is
// turned away here.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!tabulon::browse::DroppedTables(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList paths = tabulon::browse::DroppedTables(*event->mimeData());
    if (paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Each table gets its window, or has it brought forward if already open. After dropping a.dbf
    // and b.dbf, in that order, b.dbf is the selected table.
    for (const QString& path : paths) {
        BrowseTable(path);
    }
}
