#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "RecentTables.h"
#include "platform/CommandRouter.h"
#include "platform/CommandTarget.h"
#include "print/GridPrinter.h"
#include "records/FileIdentity.h"

class CTabulonDoc;
class CTabulonView;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

namespace tabulon {
struct CodePageInfo;
}
namespace tabulon::sqlwindow {
class SqlWindow;
}

namespace tabulon::browse {
class BrowseWindow;
}

namespace tabulon::platform {
class KeyboardLocks;
class Profile;
}  // namespace tabulon::platform

// The main window: the result grid as its client, the toolbar with the path
// box, the status bar, the menu bar and the accelerators. Every command id of
// these goes to the view, the document, this frame and the application, in
// that order. The frame itself handles Open (choosing the table), Print and
// the View menu's toggles.
class CMainFrame : public QMainWindow, public tabulon::platform::CommandTarget {
    Q_OBJECT

public:
    // The profile keeps the browse windows' recent tables.
    CMainFrame(CTabulonDoc& document, tabulon::platform::CommandTarget& application,
               const tabulon::platform::Profile& profile);
    // The browse windows go with the main window.
    ~CMainFrame() override;

    CTabulonView* GetActiveView() const { return m_pView; }
    QToolBar* ToolBar() const { return m_wndToolBar; }
    // View > Encoding: Automatic, then the code pages by name.
    QMenu* EncodingMenu() const { return m_encodingMenu; }
    QLineEdit* PathBox() const { return m_wndPathBox; }
    // The toolbar button's action of a command, or none.
    QAction* ToolbarAction(unsigned id) const;

    // Runs the command as if its button, menu item or key had been used.
    bool RouteCommand(unsigned id);
    // Enables each command that has a handler and checks the View items.
    void UpdateCommandUI();
    void ShowRecentFiles(const QStringList& paths);

    void OnOpenTable();
    void OnPrintButton();
    // What Print puts on paper: the listing on display, its columns in their
    // on-screen order, with the path of the table it was read from; none
    // while the grid has no columns.
    std::optional<tabulon::GridPrinter> ListingPrinter() const;
    // What Open does with a chosen path: it becomes the table every display
    // command reads, and the path box shows it. Nothing is read yet.
    void SelectTable(const QString& path);
    // Table > Browse: the selected table in a browse window of its own, one
    // window per file.
    void OnBrowse();
    // Selects the table at path, as Open does, and browses it; none when it
    // cannot be read (a message says why).
    tabulon::browse::BrowseWindow* BrowseTable(const QString& path);
    QList<tabulon::browse::BrowseWindow*> BrowseWindows() const;
    // Table > SQL Query: SQL over the tables of the selected table's folder,
    // one window per folder.
    void OnSqlQuery();
    // The SQL window on the folder of the table at tablePath, made or brought
    // forward.
    tabulon::sqlwindow::SqlWindow* QueryFolderOf(const QString& tablePath);
    QList<tabulon::sqlwindow::SqlWindow*> SqlWindows() const;

protected:
    // The bars are shown and hidden from the View menu only.
    QMenu* createPopupMenu() override { return nullptr; }
    // The browse and SQL windows close with the main window.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createEncodingActions();
    void createMenus();
    void createToolBar();
    void createPathBox();
    void createStatusBar();
    void SetButtonSizes(QSize size);
    void UpdateLockPanes();
    void UpdateFrameTitle(const QString& documentTitle);
    void UseChosenCodePage(const tabulon::CodePageInfo* codePage);
    // Every browse window's File > Recent Tables.
    void ShowRecentTables();
    // The browse window open on the file at tablePath, however spelled, if any.
    tabulon::browse::BrowseWindow* BrowseWindowOf(const std::string& tablePath) const;
    QAction* CommandAction(unsigned id, const QString& text);

    CTabulonView* m_pView;
    tabulon::platform::CommandRouter m_router;
    QToolBar* m_wndToolBar = nullptr;
    QLineEdit* m_wndPathBox = nullptr;
    QHash<unsigned, QAction*> m_menuActions;
    QHash<unsigned, QAction*> m_toolbarActions;
    QAction* m_recentFilePlaceholder = nullptr;
    QActionGroup* m_encodingActions = nullptr;
    QMenu* m_encodingMenu = nullptr;
    QList<QAction*> m_recentFileActions;
    std::array<QLabel*, 3> m_lockPanes{};
    tabulon::platform::KeyboardLocks* m_keyboardLocks = nullptr;
    QList<QPointer<tabulon::browse::BrowseWindow>> m_browseWindows;
    QList<QPointer<tabulon::sqlwindow::SqlWindow>> m_sqlWindows;
    RecentTables m_recentTables;
    // What each table's browse window was last shown in, for the session.
    std::map<tabulon::records::FileIdentity, const tabulon::CodePageInfo*> m_tableCodePages;
};
