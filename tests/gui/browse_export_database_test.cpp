// File > Export Tables to Database of the browse window: this table or its
// folder's every table into a SQLite file, the summary shown at the end.

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <sqlite3.h>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "browse/qt/BrowseWindow.h"
#include "platform/QuestionBox.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

// Drives the browse window's export from its File menu to the finished SQLite file, then reads
// that file back through SQLite itself. Export queues the answers to the question and the save
// dialog before it triggers the action, and TablesOf lists what the database then holds. The tests
// compare that list with the tables in the folder, and the messages collected by the fixture with
// the expected summary.
class BrowseExportDatabaseTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        WritePeople("cities.dbf", {"Oslo", "Perth", "Lima"});
        window =
            Frame().BrowseTable(QString::fromStdString(WritePeople("people.dbf", {"Ann", "Bob"})));
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The stub outlives a test body that ends early on a failed ASSERT, and one of them
        // captures a local vector by reference, so it is cleared here whatever happened.
        platform::SetQuestionStub(nullptr);
        DesktopTest::TearDown();
    }

    // Chooses the button whose text is answer in the first question, the
    // file in the save dialog, then runs the export.
    void Export(const QString& answer, const std::string& file) {
        // Set up before the action is triggered, since the question is modal and has to be
        // answered while it is open.
        WhenModalShows([answer](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            }
            FAIL() << "no button " << answer.toStdString();
        });
        dialogAnswers.push_back(QString::fromStdString(folder.path() + "/" + file));
        for (QAction* action : window->menuBar()->actions().front()->menu()->actions()) {
            if (action->text() == QStringLiteral("Export Tables to &Database...")) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no Export Tables to Database in the File menu";
    }

    // Each table of the database and its row count.
    std::vector<std::pair<std::string, int>> TablesOf(const std::string& file) {
        // Opened read-only, so a file the export never wrote is not created here; the list then
        // comes back empty and the comparison fails.
        sqlite3* db = nullptr;
        std::vector<std::pair<std::string, int>> tables;
        if (sqlite3_open_v2((folder.path() + "/" + file).c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_exec(
                db,
                "SELECT s.name, (SELECT COUNT(*) FROM pragma_table_info(s.name)) FROM "
                "sqlite_schema s ORDER BY s.name",
                [](void* out, int, char** values, char**) {
                    static_cast<std::vector<std::pair<std::string, int>>*>(out)->emplace_back(
                        values[0], std::stoi(values[1]));
                    return 0;
                },
                &tables, nullptr);
        }
        // Also reached when the open failed, because SQLite usually hands out a handle even then;
        // closing a null one does nothing.
        sqlite3_close(db);
        return tables;
    }

    browse::BrowseWindow* window = nullptr;
};

TEST_F(BrowseExportDatabaseTest, ThisTableOrEveryTableOfItsFolderWithTheSummaryShown) {
    // The name is given without an extension, and the export is expected to add .db; "all.db"
    // below must not get a second one.
    Export(QStringLiteral("This &Table"), "one");
    EXPECT_EQ(TablesOf("one.db"), (std::vector<std::pair<std::string, int>>{{"people", 3}}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back(),
              QString::fromStdString("1 table exported to " + folder.path() +
                                     "/one.db:\npeople: 2 records, 0 unreadable values (NULL), 0 "
                                     "NUL bytes removed"));

    Export(QStringLiteral("Every Table of Its &Folder"), "all.db");
    EXPECT_EQ(TablesOf("all.db"),
              (std::vector<std::pair<std::string, int>>{{"cities", 3}, {"people", 3}}));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages.back().startsWith(QStringLiteral("2 tables exported to ")));
    EXPECT_TRUE(messages.back().contains(QStringLiteral("\ncities: 3 records")));
}

TEST_F(BrowseExportDatabaseTest, AnEarlierFileIsKeptUnlessTheUserSaysReplaceIt) {
    // The content is no SQLite database, so a later successful read proves the file was replaced,
    // not added to.
    const std::string earlier = folder.write("kept.db", "not a database");
    std::vector<QString> questions;
    platform::SetQuestionStub([&questions](const QString& text) {
        questions.push_back(text);
        return false;
    });
    Export(QStringLiteral("This &Table"), "kept.db");
    EXPECT_EQ(ReadFileBytes(earlier), "not a database");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("already exists")));
    // Declining ends the export without a summary.
    EXPECT_TRUE(messages.empty());

    platform::SetQuestionStub([](const QString&) { return true; });
    Export(QStringLiteral("This &Table"), "kept.db");
    EXPECT_EQ(TablesOf("kept.db"), (std::vector<std::pair<std::string, int>>{{"people", 3}}));
}

}  // namespace
}  // namespace tabulon::test
