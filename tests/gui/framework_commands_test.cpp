// The framework's commands that the program keeps: New, Open, the recent
// files, Save and Exit, and what a file named at start-up does. None of them
// selects a table.

#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

#include "DesktopTest.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

constexpr unsigned kFileOpen = 57601;
// Start of a block of 16 ids, 57616 to 57631, that RecentFileMenuTexts filters on. Adding 1
// triggers the second entry of the list.
constexpr unsigned kFirstRecentFile = 57616;
constexpr unsigned kExit = 57665;
constexpr unsigned kData = 32775;

// Tests that keep two things apart: the document, which shows in the window title and the recent
// list, and the table, which shows in g_strTablePath, the path box and the listing. OpenDocument
// changes the first and the inherited OpenTable the second, so a test can move one and check that
// the other stayed put.
class FrameworkCommandsTest : public DesktopTest {
protected:
    void OpenDocument(const std::string& path) {
        // The answer is queued before the command runs, because the file dialog takes it while
        // Trigger is still at work.
        dialogAnswers.push_back(QString::fromStdString(path));
        Trigger(kFileOpen);
    }
    QStringList RecentFileMenuTexts() const {
        QStringList texts;
        // Looks in the first menu of the menu bar. An action without data reads as id 0 and falls
        // outside the block, and invisible entries are skipped.
        for (QAction* action : Frame().menuBar()->actions().constFirst()->menu()->actions()) {
            if (action->isVisible() && action->data().toUInt() >= kFirstRecentFile &&
                action->data().toUInt() < kFirstRecentFile + 16) {
                texts << action->text();
            }
        }
        return texts;
    }
    QStringList ListFolder() const {
        // Hidden files are listed too, so a dot file left behind by a save would show up when two
        // listings are compared.
        return QDir(QString::fromStdString(folder.path())).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(FrameworkCommandsTest, StartsWithTheDocumentTitleAndNothingSelected) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().windowTitle(), "Tabulon - ");
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().PathBox()->text(), "");
    EXPECT_EQ(Model().columnCount(), 0);
    // With no recent files, one visible placeholder remains, and it carries an id from the recent
    // block.
    EXPECT_EQ(RecentFileMenuTexts(), QStringList{"Recent File"});
}

TEST_F(FrameworkCommandsTest, OpenMakesTheFileTheDocumentButNotTheTable) {
    ASSERT_TRUE(Start());
    const std::string path = WritePeople("people.dbf", {"Ann"});
    OpenDocument(path);
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].mustExist, platform::FileMustExist::Yes);
    EXPECT_EQ(Frame().windowTitle(), "people.dbf - ");
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(path)});
    EXPECT_EQ(g_strTablePath, "");
    EXPECT_EQ(Frame().PathBox()->text(), "");
    // Asking for the data shows that the opened document did not become the table: the command
    // answers with the no-table message.
    Trigger(kData);
    EXPECT_EQ(messages, std::vector<QString>{kNoTableMessage});
}

TEST_F(FrameworkCommandsTest, NewRestoresTheTitleAndKeepsListingAndSelection) {
    ASSERT_TRUE(Start());
    const std::string table = WritePeople("people.dbf", {"Ann"});
    OpenTable(table);
    Trigger(kData);
    // A second file becomes the document, so the title differs from the start title and New has
    // something to reset.
    OpenDocument(WritePeople("doc.dbf", {}));
    QTest::keyClick(&View(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Frame().windowTitle(), "Tabulon - ");
    EXPECT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(g_strTablePath, table);
    EXPECT_EQ(Frame().PathBox()->text().toStdString(), table);
}

TEST_F(FrameworkCommandsTest, SaveWritesNoFileAndAsksNothing) {
    ASSERT_TRUE(Start());
    const std::string path = WritePeople("people.dbf", {"Ann"});
    const std::string before = ReadFileBytes(path);
    OpenDocument(path);
    const QStringList files = ListFolder();
    // Opening the document left its own request here. Clearing it makes the later check count
    // requests from Save alone.
    dialogRequests.clear();

    QTest::keyClick(&View(), Qt::Key_S, Qt::ControlModifier);
    // The shortcut is tried again from the path box, since a line edit handles key presses itself
    // and focus there could change the outcome.
    Frame().PathBox()->setFocus();
    QTest::keyClick(Frame().PathBox(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(ListFolder(), files);
    EXPECT_TRUE(dialogRequests.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameworkCommandsTest, RecentFilesHoldTheLastFourDocumentsNeverATable) {
    ASSERT_TRUE(Start());
    QStringList opened;
    for (const char* name : {"a.dbf", "b.dbf", "c.dbf", "d.dbf", "e.dbf"}) {
        const std::string path = WritePeople(name, {});
        OpenDocument(path);
        // Newest first, as the program lists them. After five files the order is e, d, c, b, a, so
        // the first four leave out a.dbf.
        opened.prepend(QString::fromStdString(path));
    }
    // Opened last, so a table that wrongly entered the list would push out one of the four
    // expected entries.
    OpenTable(WritePeople("table.dbf", {}));

    const QStringList lastFour = opened.mid(0, 4);
    EXPECT_EQ(app->RecentFiles(), lastFour);
    const QStringList menu = RecentFileMenuTexts();
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[0], "&1 " + QDir::toNativeSeparators(lastFour[0]));

    // The list must outlive the application object: the instance exits, is destroyed, and a new
    // one has to come up with the same four files.
    app->ExitInstance();
    app.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->RecentFiles(), lastFour);
}

TEST_F(FrameworkCommandsTest, ARecentFileOpensAgainAndIsDroppedOnceItIsGone) {
    ASSERT_TRUE(Start());
    const std::string first = WritePeople("first.dbf", {});
    const std::string second = WritePeople("second.dbf", {});
    OpenDocument(first);
    OpenDocument(second);

    // The list is now second, first, so the second entry opens first.dbf. That moves it to the
    // front and leaves second.dbf in the second place, which is why the same id is triggered again
    // below for the removed file.
    Trigger(kFirstRecentFile + 1);
    EXPECT_EQ(Frame().windowTitle(), "first.dbf - ");

    QFile::remove(QString::fromStdString(second));
    Trigger(kFirstRecentFile + 1);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(first)});
    EXPECT_EQ(Frame().windowTitle(), "first.dbf - ");
}

TEST_F(FrameworkCommandsTest, AFileNamedAtStartUpBecomesTheDocumentNotTheTable) {
    const std::string path = WritePeople("people.dbf", {"Ann"});
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    EXPECT_EQ(Frame().windowTitle(), "people.dbf - ");
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(path)});
    EXPECT_EQ(Frame().PathBox()->text(), "");
    Trigger(kData);
    EXPECT_EQ(messages, std::vector<QString>{kNoTableMessage});
}

TEST_F(FrameworkCommandsTest, AMissingFileNamedAtStartUpIsReportedAndEndsTheProgram) {
    EXPECT_FALSE(Start({QString::fromStdString(folder.path() + "/missing.dbf")}));
    EXPECT_EQ(messages.size(), 1u);
    // The frame may not exist at all after a failed start, so the pointer is tested before its
    // visibility.
    EXPECT_FALSE(app->MainFrame() && app->MainFrame()->isVisible());
}

TEST_F(FrameworkCommandsTest, UnknownOptionsAreReportedAndEndTheProgram) {
    EXPECT_FALSE(Start({"--tabel", "x.dbf"}));
    // Fatal when the count differs, because the next line indexes the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("Unknown option --tabel"));
}

TEST_F(FrameworkCommandsTest, ExitClosesTheWindowWithoutAQuestion) {
    ASSERT_TRUE(Start());
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    Trigger(kData);
    messages.clear();
    Trigger(kExit);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_TRUE(messages.empty());
    // Catches a question asked through a dialog that the message list would not record.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace tabulon::test
