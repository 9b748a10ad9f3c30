// The browse windows as windows of their own: --browse showing one window
// and the program ending with its last window, the main window on request,
// a table that cannot be browsed, one window per file however its path is
// spelled, File > Open and File > Recent Tables.

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "DesktopTest.h"
#include "browse/qt/BrowseWindow.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

QAction* MenuItem(QMainWindow& window, const QString& menu, const QString& item) {
    for (QAction* title : window.menuBar()->actions()) {
        if (title->text() == menu && title->menu()) {
            for (QAction* action : title->menu()->actions()) {
                if (action->text() == item) {
                    return action;
                }
            }
        }
    }
    ADD_FAILURE() << "no " << menu.toStdString() << " > " << item.toStdString();
    return nullptr;
}

QList<QWidget*> VisibleWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            windows << widget;
        }
    }
    return windows;
}

// Runs the program's event loop while act does what the user does; true when
// the program then ends by itself, as it does once its last window closes.
// When it would not, the loop is ended as soon as act is done.
bool EndsAfter(const std::function<void()>& act) {
    bool lastClosed = false;
    QObject scope;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &scope, [&] { lastClosed = true; });
    QTimer::singleShot(0, &scope, [&] {
        act();
        if (!lastClosed) {
            QApplication::exit(2);
        }
    });
    return QApplication::exec() == 0 && lastClosed;
}

class BrowseWindowsTest : public DesktopTest {
protected:
    BrowseWindow* OnlyWindow() const {
        const QList<BrowseWindow*> windows = Frame().BrowseWindows();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }

    QStringList RecentTablesShown(BrowseWindow& window) const {
        QStringList items;
        for (QAction* action : window.RecentTablesMenu()->actions()) {
            items << action->text();
        }
        return items;
    }
};

TEST_F(BrowseWindowsTest, BrowseShowsOnlyTheBrowseWindowAndTheProgramEndsWithIt) {
    const std::string people = WritePeople("people.dbf", {"Ann"});
    ASSERT_TRUE(Start({QStringLiteral("--browse"), QString::fromStdString(people)}));
    BrowseWindow* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(VisibleWindows(), QList<QWidget*>{window});
    EXPECT_FALSE(Frame().isVisible());

    EXPECT_TRUE(EndsAfter([window] { window->close(); }));
}

TEST_F(BrowseWindowsTest, TheMainWindowShowsWhenAskedForAndThenEndsTheProgramWithItsWindows) {
    const std::string people = WritePeople("people.dbf", {"Ann"});
    ASSERT_TRUE(Start({QStringLiteral("--browse"), QString::fromStdString(people)}));
    // The loop deletes the windows it closes.
    const QPointer<BrowseWindow> window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    MenuItem(*window, "&Window", "&Main Window")->trigger();
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().PathBox()->text().toStdString(), people);

    // Another table browsed and closed leaves the others running.
    BrowseWindow* other =
        Frame().BrowseTable(QString::fromStdString(WritePeople("other.dbf", {"Bob"})));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(EndsAfter([other] { other->close(); }));
    EXPECT_TRUE(window->isVisible());

    // Closing the main window closes the browse windows with it.
    EXPECT_TRUE(EndsAfter([this] { Frame().close(); }));
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_TRUE(VisibleWindows().isEmpty());
}

TEST_F(BrowseWindowsTest, ATableThatCannotBeBrowsedIsNamedWithTheReasonAndNothingIsLeft) {
    struct Case {
        const char* name;
        std::string path;
        QString reason;
    };
    const Case cases[] = {
        {"missing", folder.path() + "/missing.dbf", "No such file or directory."},
        {"not a table", folder.write("short.dbf", "dBase?"), "Unexpected end of database file."},
        {"dBase II", folder.write("old.dbf", std::string("\x02") + std::string(600, '\0')),
         "The table is a dBase II table (version byte 0x02), which is not read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_FALSE(Start({QStringLiteral("--browse"), QString::fromStdString(c.path)}));
        EXPECT_EQ(messages, std::vector<QString>{QString::fromStdString(c.path) +
                                                 " cannot be browsed.\n\n" + c.reason});
        EXPECT_TRUE(VisibleWindows().isEmpty());
        app.reset();
    }
}

TEST_F(BrowseWindowsTest, OneWindowPerFileHoweverItsPathIsSpelled) {
    ASSERT_TRUE(Start());
    const std::string table = WritePeople("t.dbf", {"Ann"});
    const std::string symbolic = folder.path() + "/symbolic.dbf";
    const std::string hard = folder.path() + "/hard.dbf";
    ASSERT_EQ(::symlink(table.c_str(), symbolic.c_str()), 0);
    ASSERT_EQ(::link(table.c_str(), hard.c_str()), 0);
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table));
    ASSERT_NE(window, nullptr);
    const std::pair<const char*, std::string> spellings[] = {
        {"a symbolic link", symbolic},
        {"a hard link", hard},
        {"a doubled slash", folder.path() + "//t.dbf"},
        {"a dot folder", folder.path() + "/./t.dbf"},
    };
    for (const auto& [name, path] : spellings) {
        SCOPED_TRACE(name);
        window->hide();
        EXPECT_EQ(Frame().BrowseTable(QString::fromStdString(path)), window);
        EXPECT_EQ(Frame().BrowseWindows().size(), 1);
        EXPECT_TRUE(window->isVisible());
    }
    // Another file of the same contents is another table.
    EXPECT_NE(Frame().BrowseTable(QString::fromStdString(WritePeople("copy.dbf", {"Ann"}))),
              window);
}

TEST_F(BrowseWindowsTest, FileOpenChoosesATableAndBrowsesIt) {
    ASSERT_TRUE(Start());
    BrowseWindow* first =
        Frame().BrowseTable(QString::fromStdString(WritePeople("first.dbf", {"Ann"})));
    ASSERT_NE(first, nullptr);
    QAction* open = MenuItem(*first, "&File", "&Open...");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence::keyBindings(QKeySequence::Open).value(0));

    dialogAnswers.push_back(QString());  // cancelled
    open->trigger();
    EXPECT_EQ(Frame().BrowseWindows().size(), 1);
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].title, "Open Table");
    EXPECT_EQ(dialogRequests[0].mustExist, platform::FileMustExist::Yes);
    EXPECT_EQ(dialogRequests[0].qtFilter,
              "dBase,FoxPro,xBase Files (*.dbf);;Compressed and Zipped Tables (*.dbc *.zip);;All Files (*)");

    const std::string second = WritePeople("second.dbf", {"Bob"});
    dialogAnswers.push_back(QString::fromStdString(second));
    open->trigger();
    ASSERT_EQ(Frame().BrowseWindows().size(), 2);
    EXPECT_EQ(Frame().BrowseWindows().last()->TablePath(), second);
}

TEST_F(BrowseWindowsTest, RecentTablesListsTheTablesBrowsedApartFromTheRecentFiles) {
    ASSERT_TRUE(Start());
    const std::string a = WritePeople("a.dbf", {"Ann"});
    const std::string b = WritePeople("b.dbf", {"Bob"});
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(a));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RecentTablesShown(*window), QStringList{"&1 " + QString::fromStdString(a)});
    Frame().BrowseTable(QString::fromStdString(b));
    EXPECT_EQ(RecentTablesShown(*window),
              (QStringList{"&1 " + QString::fromStdString(b), "&2 " + QString::fromStdString(a)}));
    EXPECT_TRUE(app->RecentFiles().isEmpty());

    // The list is kept for the next run, and an entry browses its table.
    app.reset();
    ASSERT_TRUE(Start());
    const std::string c = WritePeople("c.dbf", {"Cy"});
    window = Frame().BrowseTable(QString::fromStdString(c));
    ASSERT_NE(window, nullptr);
    const QStringList shown = RecentTablesShown(*window);
    EXPECT_EQ(shown,
              (QStringList{"&1 " + QString::fromStdString(c), "&2 " + QString::fromStdString(b),
                           "&3 " + QString::fromStdString(a)}));
    window->RecentTablesMenu()->actions()[2]->trigger();
    ASSERT_EQ(Frame().BrowseWindows().size(), 2);
    EXPECT_EQ(Frame().BrowseWindows().last()->TablePath(), a);

    // A table that can no longer be browsed leaves the list.
    ASSERT_EQ(::unlink(b.c_str()), 0);
    messages.clear();
    window->RecentTablesMenu()->actions()[2]->trigger();  // b, below a and c now
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(RecentTablesShown(*window),
              (QStringList{"&1 " + QString::fromStdString(a), "&2 " + QString::fromStdString(c)}));

    // An ampersand in a path is shown, not taken for the entry's key.
    Frame().BrowseTable(QString::fromStdString(WritePeople("r&d.dbf", {"Di"})));
    EXPECT_EQ(RecentTablesShown(*window).value(0),
              "&1 " + QString::fromStdString(folder.path()) + "/r&&d.dbf");
}

}  // namespace
}  // namespace tabulon::test
