// The SQL window over a folder of two tables: a query's rows and status, a
// stop, an error marked where SQLite says, the rows saved as the command
// writes them, the queries kept between windows.

#include <algorithm>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include "CliRun.h"
#include "DesktopTest.h"
#include "ScreenReader.h"
#include "TableBuilder.h"
#include "WorkbookMembers.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/FilterBar.h"
#include "browse/qt/RowsTarget.h"
#include "res/resource.h"
#include "shell/CMainFrame.h"
#include "sql/qt/ResultsModel.h"
#include "sql/qt/SqlWindow.h"

namespace tabulon::test {
namespace {

using sqlwindow::ResultsModel;
using sqlwindow::SqlWindow;

// Sorted by order ID, this gives Zoe with record 0, Anna with record 1 and Zoe with record 2. The
// tests count on that order when they read cells by row.
const char* const kJoin =
    "SELECT c.NAME, o._recno, o.AMOUNT, o.NOTE FROM customers c JOIN orders o "
    "ON o.CUSTOMER = c.ID ORDER BY o.ID";
// Counts far past what a test waits for: only a stop ends it.
const char* const kEndless =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) ";

// Each test starts with the two tables in a fresh setup, the frame started and the SQL window over
// their folder open and active. The model is watched by a tester from then on. The base class
// supplies the folder, the frame, the answers to file dialogs and the messages shown.
class SqlWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        SetScreenReaderActive(true);
        TableBuilder customers;
        customers.field("ID", 'N', 4).field("NAME", 'C', 10);
        // Numbers are written right-aligned to their field's width, so the key 1 fills its four
        // bytes as three spaces and a digit.
        customers.row({"   1", "Anna"});
        customers.row({"   2", "Zoe"});
        TableBuilder orders;
        orders.field("ID", 'N', 4).field("CUSTOMER", 'N', 4).field("AMOUNT", 'N', 8, 2);
        orders.field("NOTE", 'C', 12);
        orders.row({"  10", "   2", "   12.50", "first"});
        orders.row({"  11", "   1", "    7.25", ""});
        // The note fills its 12 bytes and holds quotes and a comma, which a CSV file has to quote
        // and JSON has to escape. The saving test depends on it.
        orders.row({"  12", "   2", "  100.00", "a \"quote\", a"});
        // One path is enough: selecting this table leads the SQL window to the folder, and
        // orders.dbf is found there as its neighbour.
        customersPath = folder.write("customers.dbf", customers.bytes());
        folder.write("orders.dbf", orders.bytes());
        ASSERT_TRUE(Start());
        window = Open();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        // Key clicks and focus checks depend on the window being active, so a window that does not
        // get there stops the setup.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Fatal mode aborts the run at the first breach of the item model's rules, such as a row
        // inserted without its signals. It covers every query a test runs, not just the checks it
        // writes out.
        tester = std::make_unique<QAbstractItemModelTester>(
            &window->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        // The tester goes first, so that it does not follow the model through the teardown. The
        // screen reader's state is put back because it was switched on in SetUp.
        tester.reset();
        SetScreenReaderActive(false);
        DesktopTest::TearDown();
    }

    // Table > SQL Query over the folder of the table selected.
    SqlWindow* Open() {
        // The selection decides the folder, so it comes before the command. When the folder
        // already has a window the command adds none, and the last in the list is that same
        // window. Gives null when no window opened.
        Frame().SelectTable(QString::fromStdString(customersPath));
        Frame().RouteCommand(res::ID_TABLE_SQL);
        const auto windows = Frame().SqlWindows();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    // Runs a query as a user does, with Ctrl+Enter in the editor, then keeps the events going
    // until it has ended or ten seconds are over. It suits queries that end by themselves; the
    // endless ones are started with OnRun, which does not wait.
    void Run(const QString& query) {
        window->Editor().setPlainText(query);
        window->Editor().setFocus();
        QTest::keyClick(&window->Editor(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 10000);
    }

    // Takes a row of the model, which is not the same as a position in the result: RowOf turns a
    // position into a row. For the short results here the tests use the two alike.
    QString Cell(int row, int column) const {
        return window->Model().data(window->Model().index(row, column)).toString();
    }

    std::string Folder() const { return folder.path(); }

    std::string customersPath;
    SqlWindow* window = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SqlWindowTest, RunsAJoinAndShowsItsTypedRowsAndStatus) {
    Run(QString::fromLatin1(kJoin));
    // The reference stays good for the second query too, whose cells are read through the same
    // model.
    const ResultsModel& model = window->Model();
    ASSERT_EQ(model.columnCount(), 4);
    QStringList headings;
    for (int column = 0; column < 4; ++column) {
        headings << model.headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"NAME", "_recno", "AMOUNT", "NOTE"}));
    EXPECT_EQ(model.PositionCount(), 3);
    EXPECT_EQ(Cell(0, 0), "Zoe");
    // Record numbers start at 0, so the first order listed, which is also the first in its file,
    // shows 0.
    EXPECT_EQ(Cell(0, 1), "0");
    EXPECT_EQ(Cell(1, 2), "7.25");
    // An empty text field shows as empty text, unlike the NULL of the second query, which is
    // spelled out.
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(2, 1), "2");
    // The role's value can carry a vertical alignment as well, so the right-hand flag is masked
    // out before comparing. The number column has it and the text column does not.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::Alignment());
    EXPECT_EQ(window->RowsPane().text(), "3 rows");
    EXPECT_EQ(window->StatePane().text(), "Done");
    // The time differs from run to run, so just its unit is checked.
    EXPECT_TRUE(window->TimePane().text().endsWith(" s")) << window->TimePane().text().toStdString();
    EXPECT_TRUE(window->ErrorText().isHidden());

    // Literals reach the kinds of value that the two tables do not hold: a NULL and a blob, the
    // blob shown by its size.
    Run(QStringLiteral("SELECT NULL AS none, x'00FF' AS raw, 2.5 AS half, 'x' AS text"));
    EXPECT_EQ(Cell(0, 0), "NULL");
    EXPECT_EQ(Cell(0, 1), "(blob, 2 bytes)");
    EXPECT_EQ(Cell(0, 2), "2.5");
    // A NULL is drawn in another colour than text, which tells it from a text that reads "NULL".
    EXPECT_NE(model.data(model.index(0, 0), Qt::ForegroundRole),
              model.data(model.index(0, 3), Qt::ForegroundRole));
}

TEST_F(SqlWindowTest, IsNamedForTheFolderAndReachedByKeyboardAlone) {
    const QString title = QStringLiteral("SQL - ") + QString::fromStdString(Folder());
    EXPECT_EQ(window->windowTitle(), title);
    const struct {
        QObject* object;
        QString name;
    } named[] = {{window, title},
                 {&window->Editor(), "Query text"},
                 {&window->Results(), "Results"},
                 {window->statusBar(), "SQL status"},
                 {&window->Tables(), "Tables"}};
    for (const auto& part : named) {
        // Asks for the names the way a screen reader gets them. A null interface would mean that
        // the part cannot be announced, and reading its name would then crash, hence the assert.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(part.object);
        ASSERT_NE(accessible, nullptr) << part.name.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), part.name);
    }
    // Tab has to leave the editor instead of being typed into the query, or the grid and the table
    // list would be out of the keyboard's reach. The order is editor, results, tables.
    window->Editor().setFocus();
    QTest::keyClick(&window->Editor(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &window->Results());
    QTest::keyClick(&window->Results(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &window->Tables());
}

TEST_F(SqlWindowTest, ListsTheTablesWithTheirColumnsAndPutsANameInTheQuery) {
    QTreeWidget& tables = window->Tables();
    ASSERT_EQ(tables.topLevelItemCount(), 2);
    EXPECT_EQ(tables.topLevelItem(0)->text(0), "customers");
    QTreeWidgetItem* orders = tables.topLevelItem(1);
    EXPECT_EQ(orders->text(0), "orders");
    QStringList columns;
    for (int i = 0; i < orders->childCount(); ++i) {
        // Joins the name in the item's first column and the type in its second, so one list
        // compares both.
        columns << orders->child(i)->text(0) + QLatin1Char(' ') + orders->child(i)->text(1);
    }
    // The type follows the field's decimals: ID has none and is INTEGER, AMOUNT has two and is
    // REAL. The record number comes last, after the fields of the file.
    EXPECT_EQ(columns, (QStringList{"ID INTEGER", "CUSTOMER INTEGER", "AMOUNT REAL", "NOTE TEXT",
                                    "_recno INTEGER"}));

    // Two spaces stand between the words and position 7 is between them, just after "SELECT ".
    // Return on AMOUNT, the third column, makes it "SELECT AMOUNT FROM ", and the table's name
    // then goes to the end.
    window->Editor().setPlainText(QStringLiteral("SELECT  FROM "));
    QTextCursor cursor = window->Editor().textCursor();
    cursor.setPosition(7);
    window->Editor().setTextCursor(cursor);
    tables.setFocus();
    // A column's item is hidden while its table is collapsed, so the table is opened before the
    // column is made current.
    tables.expandItem(orders);
    tables.setCurrentItem(orders->child(2));
    QTest::keyClick(&tables, Qt::Key_Return);
    // Fetched again because textCursor() gives a copy, and the insertion has changed the text
    // since. Moving the copy has no effect on the editor until it is set back.
    cursor = window->Editor().textCursor();
    cursor.movePosition(QTextCursor::End);
    window->Editor().setTextCursor(cursor);
    tables.setCurrentItem(orders);
    // This is the keypad's Enter, a different key code from Return, and it has to insert as well.
    QTest::keyClick(&tables, Qt::Key_Enter);
    EXPECT_EQ(window->Editor().toPlainText(), "SELECT AMOUNT FROM orders");
}

// Ctrl+E in the browse window, also in its filter's text box.
TEST_F(SqlWindowTest, OneWindowPerFolderFromTheMainAndTheBrowseWindow) {
    EXPECT_EQ(Open(), window);
    browse::BrowseWindow* browsed = Frame().BrowseTable(QString::fromStdString(customersPath));
    ASSERT_NE(browsed, nullptr);
    browsed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browsed));
    QTest::keyClick(&browsed->View(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Frame().SqlWindows(), QList<SqlWindow*>{window});
    // The window is about to close, and its model with it, so the tester has to let go first.
    tester.reset();
    window->close();
    // Runs the pending events so that the frame has dropped the window before its list is read.
    // From here on the window is reached through that list, as the fixture's pointer still names
    // the closed one.
    QApplication::processEvents();
    ASSERT_TRUE(Frame().SqlWindows().isEmpty());
    browsed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browsed));
    browsed->Filter().TextBox()->setFocus();
    QTest::keyClick(browsed->Filter().TextBox(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(Frame().SqlWindows().size(), 1);
    EXPECT_EQ(Frame().SqlWindows()[0]->Folder(), QString::fromStdString(Folder()));
}

// The rows come into the grid while the query runs, the window answers
// meanwhile, and Stop ends the query keeping them; each is reachable.
TEST_F(SqlWindowTest, StopEndsALongQueryWithTheWindowResponsive) {
    window->Editor().setPlainText(QString::fromLatin1(kEndless) + QStringLiteral("SELECT i FROM n"));
    // Called directly because Run would wait for an end that does not come by itself.
    window->OnRun();
    ASSERT_TRUE(window->Running());
    // Rows are counted while the query still runs. A window that fetched everything before showing
    // it would not pass this line.
    QTRY_VERIFY_WITH_TIMEOUT(window->Model().PositionCount() > 1000, 10000);
    EXPECT_TRUE(window->Running());
    EXPECT_EQ(window->StatePane().text(), QStringLiteral("Running\u2026"));
    window->Results().setFocus();
    QTest::keyClick(&window->Results(), Qt::Key_End, Qt::ControlModifier);
    // The result keeps growing, so the position is read once and held. Positions count from 0 and
    // the numbers from 1, so position 1500 shows 1501.
    const std::int64_t last = window->Results().Current().position;
    EXPECT_GT(last, 1000);
    EXPECT_EQ(Cell(window->Model().RowOf(last), 0), QString::number(last + 1));
    // Escape in the grid is the stop from the keyboard. The second query below is stopped through
    // OnStop.
    QTest::keyClick(&window->Results(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    EXPECT_EQ(window->StatePane().text(), "Stopped: the rows it gave so far are shown");
    // A stop is the user's wish and not a failure, so no error text appears.
    EXPECT_TRUE(window->ErrorText().isHidden());
    // Save Rows writes the rows shown, those a stopped query gave too.
    const std::string saved = Folder() + "/stopped.csv";
    // The answer has to be queued before OnSaveRows, which asks for the file name.
    dialogAnswers.push_back(QString::fromStdString(saved));
    window->OnSaveRows();
    const std::string csv = ReadFileBytes(saved);
    // Each row is one number and so one line, and the headings take one more: 1500 rows give 1501
    // line ends.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), window->Model().PositionCount() + 1);
    EXPECT_EQ(messages.back(), QStringLiteral("%1 rows saved to %2.")
                                   .arg(browse::Count(window->Model().PositionCount()),
                                        QString::fromStdString(saved)));

    // An aggregate gives its single row at the very end, so there is nothing to wait for but time.
    // The stop has to work while SQLite is still on its first row, and it leaves the grid empty,
    // without the rows of the query before.
    window->Editor().setPlainText(QString::fromLatin1(kEndless) +
                                  QStringLiteral("SELECT count(*) FROM n"));
    window->OnRun();
    QTest::qWait(200);
    ASSERT_TRUE(window->Running());
    window->OnStop();
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    EXPECT_EQ(window->Model().PositionCount(), 0);
}

TEST_F(SqlWindowTest, AnErrorIsShownUnderTheQueryWithItsCharacterMarked) {
    // The "ü" is one character but two bytes in UTF-8, so a position in bytes and one in
    // characters part from there on. A query in plain ASCII would not tell them apart.
    const std::string query = "SELECT 'Zürich' AS city FORM customers";
    Run(QString::fromStdString(query));
    const CliResult cli = RunCli({"sql", query, Folder()});
    ASSERT_EQ(cli.status, 1);
    const std::string prefix = "tabulon-cli: sql: ";
    // Searching backwards from 0 can match just at the start, so this asks whether the message
    // begins with the prefix. What follows it, up to the line end, has to be the window's own
    // text.
    ASSERT_EQ(cli.err.rfind(prefix, 0), 0u) << cli.err;
    EXPECT_FALSE(window->ErrorText().isHidden());
    EXPECT_EQ(window->ErrorText().text().toStdString() + "\n", cli.err.substr(prefix.size()));
    EXPECT_EQ(window->StatePane().text(), "Failed");
    EXPECT_EQ(window->RowsPane().text(), "");
    // "FORM", where SQLite stops, is at byte 25 and character 25 (from 1).
    EXPECT_TRUE(window->ErrorText().text().endsWith("(at character 25)"));
    // The editor counts from 0, so character 25 is position 24. The mark covers that one
    // character, and the text cursor is put there too.
    const auto marks = window->Editor().extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].cursor.selectedText(), "F");
    EXPECT_EQ(marks[0].cursor.selectionStart(), 24);
    EXPECT_EQ(window->Editor().textCursor().position(), 24);

    // A query that succeeds has to clear both the message and the mark of the one before.
    Run(QStringLiteral("SELECT NAME FROM customers"));
    EXPECT_TRUE(window->ErrorText().isHidden());
    EXPECT_TRUE(window->Editor().extraSelections().isEmpty());
}

TEST_F(SqlWindowTest, SavesTheRowsAsTheCommandWritesThem) {
    Run(QString::fromLatin1(kJoin));
    // The format's name serves as the file's extension in the window and as the option of the
    // command. Both outputs are compared byte for byte.
    for (const char* format : {"csv", "jsonl"}) {
        const std::string path = Folder() + "/saved." + format;
        dialogAnswers.push_back(QString::fromStdString(path));
        window->OnSaveRows();
        const CliResult cli = RunCli({"sql", kJoin, Folder(), "--format", format});
        ASSERT_EQ(cli.status, 0) << cli.err;
        EXPECT_EQ(ReadFileBytes(path), cli.out) << format;
        EXPECT_EQ(messages.back(), QStringLiteral("3 rows saved to %1.").arg(QString::fromStdString(path)));
    }
    const std::string workbook = Folder() + "/saved.xlsx";
    dialogAnswers.push_back(QString::fromStdString(workbook));
    window->OnSaveRows();
    // A workbook is a ZIP archive, and these are the bytes a ZIP file's first entry starts with.
    EXPECT_EQ(ReadFileBytes(workbook).rfind("PK\x03\x04", 0), 0u);
    const std::string sheet = WorkbookMember(workbook, "xl/worksheets/sheet1.xml");
    // Numbers are looked for as cell values: 12.50 in the table is stored as 12.5, and the 2 is a
    // record number.
    for (const char* text : {"NAME", "_recno", "Zoe", "a \"quote\", a", "<v>12.5</v>", "<v>2</v>"}) {
        std::string escaped = text;
        // XML allows a quote inside text both as it is and escaped, so either form is accepted.
        // The step of 6 is the length of the replacement, which carries the search past what it
        // has just written.
        for (std::size_t at = 0; (at = escaped.find('"', at)) != std::string::npos; at += 6) {
            escaped.replace(at, 1, "&quot;");
        }
        EXPECT_TRUE(sheet.find(text) != std::string::npos ||
                    sheet.find(escaped) != std::string::npos)
            << text;
    }
}

TEST_F(SqlWindowTest, KeepsTheQueriesOfTheFolderAfterReopening) {
    Run(QStringLiteral("SELECT 1"));
    Run(QStringLiteral("SELECT 2"));
    // Text that was not run is kept as the draft, apart from the history: it comes back on
    // reopening but is no entry in the menu.
    window->Editor().setPlainText(QStringLiteral("SELECT 3 -- not run"));
    window->close();
    QApplication::processEvents();
    window = Open();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->Editor().toPlainText(), "SELECT 3 -- not run");
    window->Editor().setFocus();
    // Alt+Up goes from the draft to "SELECT 2" and on to "SELECT 1", where a third press stays
    // put. Two presses of Alt+Down then lead back over "SELECT 2" to the draft, which was not lost
    // on the way.
    QTest::keyClick(&window->Editor(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(window->Editor().toPlainText(), "SELECT 2");
    QTest::keyClick(&window->Editor(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(window->Editor().toPlainText(), "SELECT 1");
    QTest::keyClick(&window->Editor(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(window->Editor().toPlainText(), "SELECT 1");
    QTest::keyClick(&window->Editor(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(&window->Editor(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(window->Editor().toPlainText(), "SELECT 3 -- not run");
    // The signal stands in for opening the menu, without a popup that would wait for input. The
    // newest query comes first, so the second action is "SELECT 1".
    emit window->HistoryMenu().aboutToShow();
    ASSERT_EQ(window->HistoryMenu().actions().size(), 2);
    window->HistoryMenu().actions()[1]->trigger();
    EXPECT_EQ(window->Editor().toPlainText(), "SELECT 1");
}

}  // namespace
}  // namespace tabulon::test
