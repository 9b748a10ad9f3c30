// The framework layer's own pieces: routing order, recent files, the wait cursor.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "ModalDriver.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxReporter.h"
#include "platform/RecentFileList.h"

namespace tabulon::platform {
namespace {

// Checks command routing, the recent file list, the wait cursor and the message box directly,
// without starting the main window. The two small target classes have handlers that write to a
// log, which shows who handled a command and in what order. They refer to a log owned by the test,
// so it has to be declared before them and outlive them.
class Target : public CommandTarget {
public:
    Target(const char* name, std::vector<unsigned> ids, std::vector<std::string>& log) {
        for (unsigned id : ids) {
            // The id and the name pointer are copied, since the loop variable and the parameter
            // are gone when the handler runs. The text behind the pointer must stay alive, as
            // string literals do.
            MapCommand(id, [name, id, &log] { log.push_back(name + std::to_string(id)); });
        }
    }
};

class RangeTarget : public CommandTarget {
public:
    RangeTarget(unsigned first, unsigned last, std::vector<unsigned>& log) {
        MapCommandRange(first, last, [&log](unsigned id) { log.push_back(id); });
    }
};

TEST(CommandRouterTest, TheFirstTargetInOrderWithAHandlerRunsIt) {
    std::vector<std::string> log;
    Target view("view", {1}, log);
    Target document("document", {1, 2}, log);
    Target frame("frame", {2, 3}, log);
    Target application("application", {3, 4}, log);
    // The order of this list is the priority. Command 1 is mapped by both view and document, and
    // only view logs it.
    const CommandRouter router{&view, &document, &frame, &application};
    for (unsigned id : {1u, 2u, 3u, 4u}) {
        EXPECT_TRUE(router.Route(id));
    }
    EXPECT_FALSE(router.Route(5));
    EXPECT_FALSE(router.CanRoute(5));
    EXPECT_EQ(log, (std::vector<std::string>{"view1", "document2", "frame3", "application4"}));
}

TEST(CommandRouterTest, ARangeHandlerGetsTheIdThatArrived) {
    std::vector<unsigned> log;
    RangeTarget target(10, 13, log);
    // The numbers 10 and 13 are the ends of the range and both are handled; 9 and 14 lie just
    // outside.
    for (unsigned id : {9u, 10u, 13u, 14u}) {
        target.OnCmdMsg(id);
    }
    EXPECT_EQ(log, (std::vector<unsigned>{10, 13}));
}

TEST(RecentFileListTest, KeepsTheNewestFirstWithoutRepeatsUpToItsSize) {
    RecentFileList list(3);
    // With room for three, the list becomes a, then b a, then a b when /a returns to the front,
    // then c a b, and finally d c a as /b drops off the end.
    for (const char* path : {"/a", "/b", "/a", "/c", "/d"}) {
        list.Add(path);
    }
    EXPECT_EQ(list.Paths(), (QStringList{"/d", "/c", "/a"}));
    list.Remove(1);
    // Position 7 is past the end, and removing it must change nothing.
    list.Remove(7);
    EXPECT_EQ(list.Paths(), (QStringList{"/d", "/a"}));
}

TEST(MessageBoxReporterTest, TheWaitCursorIsBalancedOnEveryWayOut) {
    {
        MessageBoxReporter reporter;
        // An end without a begin has nothing to restore and must leave the cursor alone.
        reporter.EndWaitCursor();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        reporter.BeginWaitCursor();
        reporter.BeginWaitCursor();
        // Two begins and one end leave one wait open, so the cursor is still set here. Destroying
        // the reporter at the end of the block has to close it.
        reporter.EndWaitCursor();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MessageBoxTest, IsAModalWarningCaptionedTabulonWithOnlyOkAndPlainText) {
    // Each starting value differs from the one expected, so the checks fail if the box never
    // appears.
    struct Shown {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        int buttons = 0;
        bool modal = false;
    } shown;
    test::WhenModalShows([&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = {box->windowTitle(),
                 box->text(),
                 box->icon(),
                 box->textFormat(),
                 static_cast<int>(box->buttons().size()),
                 box->isModal()};
        box->button(QMessageBox::Ok)->click();
    });
    // Text that looks like markup must appear letter for letter, which is why the format is
    // checked as well as the text.
    ShowMessageBox("ERROR: File '<b>x</b>.dbf', read error");
    EXPECT_EQ(shown.caption, "Tabulon");
    EXPECT_EQ(shown.text, "ERROR: File '<b>x</b>.dbf', read error");
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_EQ(shown.buttons, 1);
    EXPECT_TRUE(shown.modal);
}

}  // namespace
}  // namespace tabulon::platform
