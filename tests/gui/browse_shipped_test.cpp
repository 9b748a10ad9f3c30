// The browse window on tables as they are shipped: an archive of several
// tables asks which, by keyboard, and a DATASUS compressed table is browsed
// as any.

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>

#include "CacheHome.h"
#include "DesktopTest.h"
#include "ImplodeWriter.h"
#include "ModalDriver.h"
#include "TableBuilder.h"
#include "ZipBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseWindow.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

// Opens tables from a zip archive and from a compressed file, and checks the window's title, cells
// and record count. The archive is built from sample tables, the compressed file from generated
// rows. Each test calls Start itself, since one passes a command line option. Where the archive
// leaves a choice of table, the key presses that answer it are registered with WhenModalShows
// before the open call, which shows the list.
class BrowseShippedTest : public DesktopTest {
protected:
    static QString Shown(BrowseWindow& window, int row, int column) {
        return window.Model().data(window.Model().index(row, column)).toString();
    }
    static QString Count(BrowseWindow& window) {
        return window.statusBar()->findChild<QLabel*>(QStringLiteral("countPane"))->text();
    }

    // The .dbt and .fpt files lie beside their tables in the archive but are not offered as
    // tables: four entries go in, and the list shows two.
    std::string WriteArchive() {
        const std::string samples = TABULON_SAMPLES;
        const std::string path = folder.path() + "/shipped.zip";
        WriteZip(path, {{"tables/customers.dbf", ReadFileBytes(samples + "/customers.dbf")},
                        {"tables/customers.dbt", ReadFileBytes(samples + "/customers.dbt")},
                        {"tables/orders.dbf", ReadFileBytes(samples + "/orders.dbf")},
                        {"tables/orders.fpt", ReadFileBytes(samples + "/orders.fpt")}});
        return path;
    }

    CacheHome cache;
};

TEST_F(BrowseShippedTest, AnArchiveOfSeveralTablesAsksWhichByKeyboard) {
    ASSERT_TRUE(Start());
    const std::string archive = WriteArchive();
    QStringList listed;
    QString listName;
    // The handler runs while BrowseTable is still waiting on the list, so it can fill these locals
    // by reference for the checks afterwards.
    WhenModalShows([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("archiveTables"));
        ASSERT_NE(list, nullptr);
        listName = list->accessibleName();
        for (int i = 0; i < list->count(); ++i) {
            listed << list->item(i)->text();
        }
        // With the first row current and the focus on the list, the keyboard alone is enough: Down
        // goes from customers.dbf in row 0 to orders.dbf in row 1, and Return takes it.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(modal->focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    Frame().BrowseTable(QString::fromStdString(archive));
    // The window is the chosen table's, named by the path through the archive.
    ASSERT_EQ(Frame().BrowseWindows().size(), 1);
    BrowseWindow* window = Frame().BrowseWindows().constFirst();
    EXPECT_EQ(window->TablePath(), archive + "/tables/orders.dbf");
    EXPECT_EQ(listed, (QStringList{"tables/customers.dbf", "tables/orders.dbf"}));
    EXPECT_EQ(listName, QStringLiteral("Tables in the archive"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Browse - orders.dbf"));
    EXPECT_EQ(Shown(*window, 0, 1), QStringLiteral("José Young"));
    EXPECT_TRUE(messages.empty());
    window->close();
}

TEST_F(BrowseShippedTest, BrowseOptionTakesAPathThroughAnArchive) {
    // The archive is written as if it were a folder in the path. This names one table, so no
    // choice is asked and no modal handler is set up.
    const std::string table = WriteArchive() + "/tables/customers.dbf";
    ASSERT_TRUE(Start({QStringLiteral("--browse"), QString::fromStdString(table)}));
    ASSERT_EQ(Frame().BrowseWindows().size(), 1);
    BrowseWindow* window = Frame().BrowseWindows().constFirst();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Browse - customers.dbf"));
    EXPECT_EQ(Count(*window), QStringLiteral("320 records"));
    EXPECT_TRUE(messages.empty());
    window->close();
}

TEST_F(BrowseShippedTest, ACancelledChoiceOpensNothingAndSaysNothing) {
    ASSERT_TRUE(Start());
    const std::string archive = WriteArchive();
    // Escape dismisses the list. Open then gives nullptr with no message, so a cancelled choice is
    // not reported as a failure.
    WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(BrowseWindow::Open(archive, nullptr), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BrowseShippedTest, ACompressedTableIsBrowsedAsAnyTable) {
    ASSERT_TRUE(Start());
    TableBuilder builder;
    builder.field("UF", 'C', 2).field("NASC", 'N', 6);
    // Each row can be told from its neighbours: the first column alternates by parity and the
    // second is 1000 plus the index. Row 1 is odd, so it must read PE and 1001 after
    // decompression.
    for (int i = 0; i < 3000; ++i) {
        builder.row({i % 2 ? "PE" : "RS", std::to_string(1000 + i)});
    }
    const std::string path = folder.write("DNPE2020.dbc", CompressedTableBytes(builder.bytes(), true));
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(path));
    ASSERT_NE(window, nullptr);
    // The count pane groups thousands with a comma, so 3000 rows read as 3,000.
    EXPECT_EQ(Count(*window), QStringLiteral("3,000 records"));
    EXPECT_EQ(Shown(*window, 1, 0), QStringLiteral("PE"));
    EXPECT_EQ(Shown(*window, 1, 1), QStringLiteral("1001"));
    window->close();
}

}  // namespace
}  // namespace tabulon::test
