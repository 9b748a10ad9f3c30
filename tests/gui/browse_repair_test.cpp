// File > Save Repaired Copy of the browse window: enabled for a table whose
// findings a copy mends, the copy written and what changed shown.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "CliRun.h"
#include "DesktopTest.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseWindow.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

// Runs the repair command from menu to disk: a table is written to the test folder and browsed,
// its survey awaited, then the menu action triggered with the file name taken from dialogAnswers.
// The outcome is read back from messages and from a check run on the copy.
class BrowseRepairTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // Searches the first menu of the bar by exact text, mnemonic ampersand included, and gives
    // nullptr when no entry matches.
    static QAction* RepairAction(browse::BrowseWindow& window) {
        for (QAction* action : window.menuBar()->actions().front()->menu()->actions()) {
            if (action->text() == QStringLiteral("Save &Repaired Copy...")) {
                return action;
            }
        }
        return nullptr;
    }

    browse::BrowseWindow* Browse(const std::string& path) {
        browse::BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(path));
        if (window) {
            window->show();
        }
        return window;
    }
};

TEST_F(BrowseRepairTest, SavesACopyWithoutWhatACopyMendsAndSaysWhatChanged) {
    // Two rows are written under a header that claims five, so the record count is what the copy
    // has to mend.
    const std::string table = folder.write(
        "t.dbf",
        TableBuilder().field("A", 'C', 3).row({"one"}).row({"two"}).withRecordCount(5).bytes());
    browse::BrowseWindow* window = Browse(table);
    ASSERT_NE(window, nullptr);
    // The action is looked at only once the survey is done, because whether it is enabled depends
    // on the findings.
    QTRY_VERIFY(window->SurveyDone());
    QAction* repair = RepairAction(*window);
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(repair->isEnabled());
    const std::string copy = folder.path() + "/mended";  // .dbf added
    dialogAnswers.push_back(QString::fromStdString(copy));
    // Emptied just before the trigger, so that the single message counted below is the one the
    // repair gave.
    messages.clear();
    repair->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(),
              QStringLiteral("The repaired copy was saved to %1.dbf.\n\n"
                             "record-count: header said 5, the copy holds 2")
                  .arg(QString::fromStdString(copy)));
    EXPECT_EQ(RunCli({"check", copy + ".dbf"}).status, 0);

    // A sound table has nothing a copy mends.
    browse::BrowseWindow* sound = Browse(WritePeople("p.dbf", {"Ann"}));
    ASSERT_NE(sound, nullptr);
    QTRY_VERIFY(sound->SurveyDone());
    EXPECT_FALSE(RepairAction(*sound)->isEnabled());
}

}  // namespace
}  // namespace tabulon::test
