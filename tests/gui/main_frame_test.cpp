// The main frame: toolbar, path box, status bar, menus and accelerators.

#include <QAccessible>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

// Drives the main window of a started application through Qt events and actions, and reads back
// what its widgets then show. SetUp starts the application, after which tests find toolbar buttons
// by command number and menu items by the menu's position and the item's exact text. Tooltips, the
// clipboard and the collected messages outlast a single step, so the tests reset them before a
// step whose result depends on them.
constexpr unsigned kPrint = 32779;
constexpr unsigned kOpenTable = 32772;

// A tooltip fades out after a while; the test takes it away at once.
void HideToolTipNow() {
    // The label's class is private to Qt, so it is recognised by its class name among the
    // top-level windows instead of by a cast.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel")) {
            window->hide();
        }
    }
}

class MainFrameTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests may use Frame()
        // without asking whether the application started.
        ASSERT_TRUE(Start());
    }
    // Goes from the command number to its action and on to the widget the toolbar made for that
    // action. The cast gives null when that widget is not a tool button.
    QToolButton* Button(unsigned id) const {
        return qobject_cast<QToolButton*>(
            Frame().ToolBar()->widgetForAction(Frame().ToolbarAction(id)));
    }
    // The menu is given by its place in the menu bar, counted from 0. The text has to match in
    // full, including the & and, where an item shows its shortcut, the tab and the shortcut after
    // it. Items inside submenus are not searched, and null means that nothing matched.
    QAction* MenuAction(int menu, const QString& text) const {
        for (QAction* action : Frame().menuBar()->actions()[menu]->menu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
};

TEST_F(MainFrameTest, ToolbarItemsStandInTheirOrderWithTextsUnderThePictures) {
    struct Item {
        unsigned id;  // 0: a separator
        const char* text;
    };
    const Item items[] = {{32779, "Print"},  {0, ""}, {32771, ""},      {0, ""},
                          {32772, "Open"},   {0, ""}, {32773, "Table"}, {32774, "Column"},
                          {32775, "Data"},   {0, ""}, {32776, "Goto"},  {32780, "Query"},
                          {32777, "Export"}, {0, ""}, {32778, "Help"},  {57664, "About"},
                          {57665, "Exit"}};
    const QList<QAction*> actions = Frame().ToolBar()->actions();
    // The loop below indexes the actions by places in the table, so a difference in length has to
    // end the test here.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(i);
        QAction* action = actions[static_cast<qsizetype>(i)];
        QWidget* widget = Frame().ToolBar()->widgetForAction(action);
        // Separators have no command number to compare. Item 32771 is held only to its width,
        // because the text, picture and size checked below belong to the buttons.
        if (items[i].id == 0) {
            EXPECT_TRUE(action->isSeparator());
        } else if (items[i].id == 32771) {
            EXPECT_EQ(widget->width(), 200);
        } else {
            EXPECT_EQ(action->data().toUInt(), items[i].id);
            EXPECT_EQ(action->text(), items[i].text);
            EXPECT_EQ(widget->size(), QSize(42, 40));
            EXPECT_FALSE(action->icon().isNull());
            // Screen readers announce the accessible name, which must be the same word as the one
            // under the picture.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                      items[i].text);
        }
    }
    EXPECT_EQ(Frame().ToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(Frame().toolBarArea(Frame().ToolBar()), Qt::TopToolBarArea);
}

TEST_F(MainFrameTest, ThePathBoxSitsAtLeft60Top8OfTheToolbarAndStaysThere) {
    QLineEdit* box = Frame().PathBox();
    EXPECT_EQ(box->parentWidget(), Frame().ToolBar());
    EXPECT_EQ(box->pos(), QPoint(60, 8));
    EXPECT_FALSE(box->hasFrame());
    EXPECT_FALSE(box->isReadOnly());
    const QRect placed = box->geometry();

    // Docking at the left makes the toolbar lay its items out downwards. A box placed by that
    // layout would move with them, so an unchanged geometry shows that its place is fixed.
    Frame().addToolBar(Qt::LeftToolBarArea, Frame().ToolBar());
    // Layout changes arrive as posted events; without handling them here, the comparison could run
    // before any movement had happened.
    QApplication::processEvents();
    EXPECT_EQ(box->geometry(), placed);
    Frame().addToolBar(Qt::TopToolBarArea, Frame().ToolBar());
    QApplication::processEvents();
    EXPECT_EQ(box->geometry(), placed);
}

// A floating toolbar is a tool window of the frame. The path box stays where
// it was placed, and the frame still takes its keys there.
TEST_F(MainFrameTest, AFloatingToolbarKeepsThePathBoxAndTheFramesKeys) {
    QToolBar* toolBar = Frame().ToolBar();
    QLineEdit* box = Frame().PathBox();
    const QRect placed = box->geometry();
    // What the toolbar does to itself when it is dragged off its dock.
    toolBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Changing the window flags hides the widget, so it has to be shown again before it can take
    // the focus for the box.
    toolBar->show();
    ASSERT_TRUE(toolBar->isFloating());
    EXPECT_EQ(box->geometry(), placed);

    box->setText("typed");
    box->setFocus();
    box->selectAll();
    // All the text is selected, so a Ctrl+X that reached the line edit would empty it. Unchanged
    // text means that the key was taken before it got there.
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "typed");
}

TEST_F(MainFrameTest, PrintShowsNeitherTooltipNorStatusPrompt) {
    struct Case {
        unsigned id;
        const char* toolTip;
        const char* prompt;
    };
    const Case cases[] = {
        {kOpenTable, "Open a dBase file", "Open a dBase file"},
        {kPrint, "", ""},
        {57664, "About", "Display program information, version number and copyright"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QToolButton* button = Button(c.id);
        // The prompt of the previous case must not linger, or Print's expected empty prompt would
        // be compared with the one for Open.
        Frame().statusBar()->clearMessage();
        // Entering the button brings up the prompt and the help event below brings up the tooltip.
        // Sending both directly avoids moving the pointer and waiting for the hover delay.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(Frame().statusBar()->currentMessage(), c.prompt);

        HideToolTipNow();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        // A hidden tooltip can keep its last text, so the text counts only while a tooltip is
        // visible.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.toolTip);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
    HideToolTipNow();
}

TEST_F(MainFrameTest, PrintLeavesTheListingAsItWas) {
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    Trigger(32775);
    messages.clear();
    // This has to be in place before Print is triggered, because the preview is modal and the
    // trigger does not return until it is closed.
    WhenModalShows([](QWidget* preview) { preview->close(); });
    Trigger(kPrint);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Model().rowCount(), 1);
    // Cells keep their padding: the three letters of the name are followed by 17 spaces.
    EXPECT_EQ(Cell(0, 1), QString("Ann").leftJustified(20));
}

TEST_F(MainFrameTest, TheStatusBarShowsReadyAndTheLockPanes) {
    const auto* ready = Frame().statusBar()->findChild<QLabel*>("messagePane");
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->text(), "Ready");
    QStringList panes;
    for (const QLabel* label : Frame().statusBar()->findChildren<QLabel*>()) {
        // Any label other than the message pane counts as a lock pane, so adding another label to
        // the status bar also means extending the list below.
        if (label != ready) {
            panes << label->accessibleName();
        }
    }
    EXPECT_EQ(panes, (QStringList{"CAP", "NUM", "SCRL"}));
}

// The frame takes its accelerators before the path box sees them.
TEST_F(MainFrameTest, EditKeysDoNothingInThePathBox) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier},
    };
    QLineEdit* box = Frame().PathBox();
    box->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setText("typed");
        // Setting the text clears the line edit's undo history. Typing one character afterwards
        // gives Ctrl+Z and Alt+Backspace something they could undo.
        QTest::keyClicks(box, "!");
        box->selectAll();
        // The clipboard differs from the selected text, so each key would leave a trace if it
        // worked: a copy or cut in the clipboard, a paste or cut in the box.
        QApplication::clipboard()->setText("on the clipboard");
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(box->text(), "typed!");
        EXPECT_EQ(QApplication::clipboard()->text(), "on the clipboard");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFrameTest, ViewItemsShowAndHideTheBarsWithCheckMarks) {
    // Selecting a table puts a path in the box, so the last check can tell whether hiding and
    // showing the toolbar lost it.
    OpenTable(WritePeople("people.dbf", {}));
    struct Case {
        const char* item;
        QWidget* bar;
    };
    const Case cases[] = {{"&Toolbar", Frame().ToolBar()}, {"&Status Bar", Frame().statusBar()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = MenuAction(2, c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isChecked());
        item->trigger();
        EXPECT_FALSE(c.bar->isVisible());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
        EXPECT_TRUE(c.bar->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
    EXPECT_TRUE(Frame().PathBox()->isVisible());
    EXPECT_EQ(Frame().PathBox()->text().toStdString(), g_strTablePath);
}

TEST_F(MainFrameTest, HidingTheToolbarHidesThePathBox) {
    MenuAction(2, "&Toolbar")->trigger();
    // The box is a child of the toolbar, and Qt reports a child as not visible while its parent is
    // hidden.
    EXPECT_FALSE(Frame().PathBox()->isVisible());
}

TEST_F(MainFrameTest, EditItemsAreDisabledAndTheMenusAreAsDesigned) {
    QStringList titles;
    for (QAction* menu : Frame().menuBar()->actions()) {
        titles << menu->text();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Table", "&Help"}));
    for (const char* text : {"&Undo\tCtrl+Z", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V"}) {
        SCOPED_TRACE(text);
        QAction* item = MenuAction(1, text);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
    }
    EXPECT_FALSE(MenuAction(0, "Recent File")->isEnabled());
    EXPECT_TRUE(MenuAction(0, "E&xit")->isEnabled());
    EXPECT_TRUE(MenuAction(3, "&Browse\tCtrl+B")->isEnabled());
    EXPECT_TRUE(MenuAction(4, "&About Tabulon...")->isEnabled());
    EXPECT_EQ(MenuAction(0, "E&xit")->statusTip(),
              "Quit the application; prompts to save documents");
}

}  // namespace
}  // namespace tabulon::test
