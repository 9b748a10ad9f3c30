// The browse window by keyboard and through assistive technology: where the
// focus starts and how it reaches the records, the frame that shows it, the
// heading menu that sorts without a mouse, and status texts a screen reader
// can read.

#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

#include "DesktopTest.h"
#include "ScreenReader.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/FilterBar.h"
#include "browse/qt/RecordDetails.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

class BrowseKeyboardTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        TableBuilder builder;
        builder.field("NAME", 'C', 10).field("AMOUNT", 'N', 5);
        builder.row({"Cy", "2"}).row({"Ann", "30"}).deletedRow({"Bob", "1"}).row({"Dan", "4"});
        window =
            Frame().BrowseTable(QString::fromStdString(folder.write("t.dbf", builder.bytes())));
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The record numbers of the rows shown, in their order.
    QList<int> Shown() const {
        QList<int> records;
        for (std::int64_t position = 0; position < window->Model().PositionCount(); ++position) {
            records << static_cast<int>(window->Model().RecordOf(position));
        }
        return records;
    }

    // The heading menu open now, its choices by their texts.
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static QStringList Choices(const QMenu& menu) {
        QStringList texts;
        for (const QAction* action : menu.actions()) {
            texts << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
        }
        return texts;
    }

    BrowseWindow* window = nullptr;
};

TEST_F(BrowseKeyboardTest, TheWindowOpensOnTheRecordsAndTheFilterHandsTheKeyboardBack) {
    EXPECT_EQ(QApplication::focusWidget(), &window->View());
    QLineEdit* box = window->Filter().TextBox();
    struct Case {
        const char* name;
        Qt::Key key;
    };
    for (const Case& c : {Case{"Down", Qt::Key_Down}, Case{"Enter", Qt::Key_Return}}) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, QStringLiteral("n"));
        QTest::keyClick(box, c.key);
        EXPECT_EQ(QApplication::focusWidget(), &window->View());
        QTRY_COMPARE(window->Model().PositionCount(), 2);  // Ann and Dan
        QTRY_VERIFY(!window->Busy());
        // The keys go on to move among the records.
        QTest::keyClick(&window->View(), Qt::Key_Down);
        EXPECT_EQ(window->View().CurrentRecord(), 3);
        box->clear();
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(window->Model().PositionCount(), 4);
    }
}

// A letter typed on the records is no search among the rows on screen that
// would move Qt's current cell away from the record the window names.
TEST_F(BrowseKeyboardTest, ALetterTypedOnTheRecordsLeavesTheCurrentRecordWhereItIs) {
    QTest::keyClick(&window->View(), Qt::Key_Down);
    ASSERT_EQ(window->View().CurrentRecord(), 1);
    QTest::keyClicks(&window->View(), QStringLiteral("d"));
    EXPECT_EQ(window->View().CurrentRecord(), 1);
    EXPECT_EQ(window->View().currentIndex().row(), window->Model().RowOf(1));
}

// What the screen shows of the window at a point of one of its widgets.
QColor ColourAt(BrowseWindow& window, const QWidget& widget, QPoint at) {
    QApplication::processEvents();
    return window.grab().toImage().pixelColor(widget.mapTo(&window, at));
}

TEST_F(BrowseKeyboardTest, TheRecordsAndTheDetailPaneShowWhenTheyHaveTheFocus) {
    const QColor highlight = window->palette().color(QPalette::Highlight);
    QWidget& records = window->View();
    QWidget& details = *window->Details().Form();
    const struct {
        const char* name;
        QWidget* focus;
        bool recordsFramed;
        bool detailsFramed;
    } cases[] = {
        {"Records", &records, true, false},
        {"Details", &details, false, true},
        {"Filter", window->Filter().TextBox(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus->setFocus(Qt::TabFocusReason);
        for (QWidget* widget : {&records, &details}) {
            const bool framed = widget == &records ? c.recordsFramed : c.detailsFramed;
            const QPoint edges[] = {{widget->width() / 2, 0},
                                    {widget->width() - 1, widget->height() / 2},
                                    {widget->width() / 2, widget->height() - 1}};
            for (const QPoint& edge : edges) {
                EXPECT_EQ(ColourAt(*window, *widget, edge) == highlight, framed)
                    << widget->objectName().toStdString() << " " << edge.x() << "," << edge.y();
            }
        }
    }
}

TEST_F(BrowseKeyboardTest, TheHeadingMenuSortsTheCurrentColumnByKeyboardOrMouse) {
    QTest::keyClick(&window->View(), Qt::Key_Right);  // AMOUNT
    const struct {
        const char* name;
        std::function<void()> open;
        int choice;  // Sort Ascending, Sort Descending, File Order
        QList<int> rows;
        QStringList offered;
    } cases[] = {
        {"MenuKey",
         [this] { QTest::keyClick(&window->View(), Qt::Key_Menu); },
         1,
         {1, 3, 0, 2},
         {"Sort &Ascending", "Sort &Descending", "&File Order *"}},
        {"ShiftF10",
         [this] { QTest::keyClick(&window->View(), Qt::Key_F10, Qt::ShiftModifier); },
         0,
         {2, 0, 3, 1},
         {"Sort &Ascending", "Sort &Descending *", "&File Order"}},
        {"RightClick",
         [this] {
             QHeaderView& header = *window->View().horizontalHeader();
             const QPoint at(header.sectionViewportPosition(0) + 4, header.height() / 2);
             // A heading's menu, whatever column the current cell is in.
             QContextMenuEvent click(QContextMenuEvent::Mouse, at, header.mapToGlobal(at));
             QApplication::sendEvent(header.viewport(), &click);
         },
         0,
         {1, 2, 0, 3},
         {"Sort &Ascending", "Sort &Descending", "&File Order"}},
        {"FileOrderAgain",
         [this] { QTest::keyClick(&window->View(), Qt::Key_Menu); },
         2,
         {0, 1, 2, 3},
         {"Sort &Ascending", "Sort &Descending", "&File Order"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        // The orders, then what else a heading offers of its column.
        const QStringList more{"", "Filter to &Values...", "&Hide Column", "Show A&ll Columns",
                               "Column &Profile"};
        EXPECT_EQ(Choices(*menu), c.offered + more);
        for (int down = 0; down <= c.choice; ++down) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!window->Busy());
        QApplication::processEvents();
        EXPECT_EQ(Shown(), c.rows);
        EXPECT_EQ(OpenMenu(), nullptr);
    }
}

// The text of a widget's accessible name or value, as a screen reader reads it.
QString Read(QWidget& widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->text(kind) : QStringLiteral("(none)");
}

// The names told of as changed, each read when told, while a screen reader
// listens: Qt tells of changes only then.
std::vector<QString> g_namesTold;

void HearNameChange(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged) {
        if (QAccessibleInterface* face = event->accessibleInterface()) {
            g_namesTold.push_back(face->text(QAccessible::Name));
        }
    }
}

void ListenAsAScreenReader(bool on) {
    g_namesTold.clear();
    SetScreenReaderActive(on);
    QAccessible::installUpdateHandler(on ? &HearNameChange : nullptr);
}

bool Told(const QString& name) {
    return std::find(g_namesTold.begin(), g_namesTold.end(), name) != g_namesTold.end();
}

TEST_F(BrowseKeyboardTest, AScreenReaderReadsWhatEachStatusPaneSaysAndHearsItChange) {
    ListenAsAScreenReader(true);
    QTRY_VERIFY(window->SurveyDone());
    QTest::keyClick(&window->View(), Qt::Key_Down);
    const struct {
        const char* pane;
        QString name;
        QString value;
    } cases[] = {
        {"recordPane", "Current record: Record 1", "Record 1"},
        {"countPane", "Record count: 4 records", "4 records"},
        {"deletedPane", "Deleted records: 1 deleted", "1 deleted"},
        {"codePagePane", "Code page: Code page 1252 (from the table header)",
         "Code page 1252 (from the table header)"},
        {"jobPane", "Progress", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        QLabel* pane = window->statusBar()->findChild<QLabel*>(QString::fromLatin1(c.pane));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(Read(*pane, QAccessible::Name), c.name);
        EXPECT_EQ(Read(*pane, QAccessible::Value), c.value);
    }
    EXPECT_TRUE(Told("Current record: Record 1"));
    window->Filter().TextBox()->setText(QStringLiteral("n"));
    QTest::keyClick(window->Filter().TextBox(), Qt::Key_Return);
    QLabel* count = window->statusBar()->findChild<QLabel*>(QStringLiteral("countPane"));
    QTRY_COMPARE(Read(*count, QAccessible::Name), QStringLiteral("Record count: 2 of 4 records"));
    EXPECT_TRUE(Told("Record count: 2 of 4 records"));

    // The bar of what is wrong with a table, too.
    BrowseWindow* damaged = Frame().BrowseTable(QString::fromStdString(folder.write(
        "d.dbf", TableBuilder().field("A", 'C', 3).row({"one"}).withRecordCount(5).bytes())));
    ASSERT_NE(damaged, nullptr);
    QTRY_VERIFY(damaged->SurveyDone());
    QLabel* problems = damaged->ProblemsBar().findChild<QLabel*>();
    ASSERT_NE(problems, nullptr);
    EXPECT_TRUE(Read(*problems, QAccessible::Name)
                    .startsWith("Table problems: The header says 5 records; the file holds 1."))
        << Read(*problems, QAccessible::Name).toStdString();
    EXPECT_TRUE(Told(Read(*problems, QAccessible::Name)));
    ListenAsAScreenReader(false);
}

}  // namespace
}  // namespace tabulon::test
