// The browse window's rows while a screen reader listens: every action of
// the window (sort, filter, clear, stop, another code page, Go to Record,
// Save Rows, close) under Qt's model tester, with accessibility on and an
// update handler that reads, on each event, the table's rows and cells as a
// screen reader does. A model that shows its new rows before it announces
// them is read out of range here.

#include <QtGui/qpa/qplatformintegration.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "ScreenReader.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/FilterBar.h"
#include "shell/CMainFrame.h"
#include "table/CodePage.h"

namespace tabulon::test {
namespace {

using browse::BrowseView;
using browse::BrowseWindow;

// What the listener heard, so a test can tell it listened at all.
int g_cellsHeard = 0;

// On every event of the records' table (or its viewport): the rows it has
// now, each row's heading and cells, the selected cells and the cell the
// event names.
void ReadAsAScreenReader(QAccessibleEvent* event) {
    QObject* object = event->object();
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view && object) {
        view = qobject_cast<QAbstractItemView*>(object->parent());
    }
    if (!view) {
        return;
    }
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    if (!cells) {
        return;
    }
    for (int row = 0; row < cells->rowCount(); ++row) {
        (void)cells->rowDescription(row);
        for (int column = 0; column < cells->columnCount(); ++column) {
            if (QAccessibleInterface* cell = cells->cellAt(row, column)) {
                (void)cell->text(QAccessible::Name);
                ++g_cellsHeard;
            }
        }
    }
    for (QAccessibleInterface* cell : cells->selectedCells()) {
        (void)cell->text(QAccessible::Name);
    }
    if (event->child() >= 0) {
        if (QAccessibleInterface* child = table->child(event->child())) {
            (void)child->text(QAccessible::Name);
        }
    }
}

constexpr int kRecords = 3000;

class BrowseModelRulesTest : public DesktopTest {
public:
    // The file a file dialog then chooses, in the test's folder.
    void AnswerFileDialog(const std::string& name) {
        dialogAnswers.push_back(QString::fromStdString(folder.path() + "/" + name));
    }

protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        QAccessible::installUpdateHandler(ReadAsAScreenReader);
        SetScreenReaderActive(true);
        g_cellsHeard = 0;
    }

    void TearDown() override {
        SetScreenReaderActive(false);
        QAccessible::installUpdateHandler(nullptr);
        DesktopTest::TearDown();
    }

    // Records of N and NAME ("P" and N); every seventh deleted; ten, every
    // 300th from 17 on, also hold "ZZ".
    BrowseWindow* OpenNumbered() {
        TableBuilder builder;
        builder.field("N", 'N', 5).field("NAME", 'C', 10);
        for (int record = 0; record < kRecords; ++record) {
            const std::vector<std::string> values{
                std::to_string(record), (record % 300 == 17 ? "ZZ" : "P") + std::to_string(record)};
            if (record % 7 == 3) {
                builder.deletedRow(values);
            } else {
                builder.row(values);
            }
        }
        BrowseWindow* window =
            Frame().BrowseTable(QString::fromStdString(folder.write("n.dbf", builder.bytes())));
        if (window) {
            window->show();
            // A child of the model, so it goes with the window.
            new QAbstractItemModelTester(&window->Model(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal,
                                         &window->Model());
        }
        return window;
    }
};

void WaitForJobs(BrowseWindow& window) {
    QTRY_VERIFY(!window.Busy());
    QApplication::processEvents();
}

void TypeFilter(BrowseWindow& window, const QString& text) {
    window.Filter().TextBox()->setText(text);
    QTest::keyClick(window.Filter().TextBox(), Qt::Key_Return);
}

void ClickRow(BrowseWindow& window, int row) {
    BrowseView& view = window.View();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(window.Model().index(row, 1)).center());
}

struct Action {
    const char* name;
    std::function<void(BrowseModelRulesTest&, BrowseWindow&)> steps;
};

TEST_F(BrowseModelRulesTest, EveryActionKeepsQtsRulesWhileAScreenReaderReads) {
    const Action actions[] = {
        {"a filter typed, then cleared",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             TypeFilter(window, QStringLiteral("P1"));
             WaitForJobs(window);
             TypeFilter(window, QString());
             WaitForJobs(window);
         }},
        {"a sort, row 20 clicked, then a filter to ten matches",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             window.OnHeadingClicked(1);
             WaitForJobs(window);
             ClickRow(window, 20);
             TypeFilter(window, QStringLiteral("ZZ"));
             WaitForJobs(window);
             ClickRow(window, 5);
             TypeFilter(window, QStringLiteral("P2"));
             WaitForJobs(window);
         }},
        {"Show deleted records unchecked with no text",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             ClickRow(window, 3);
             window.Filter().ShowDeleted()->setChecked(false);
             WaitForJobs(window);
             window.Filter().ShowDeleted()->setChecked(true);
             WaitForJobs(window);
         }},
        {"a filter and a sort stopped",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             TypeFilter(window, QStringLiteral("P"));
             window.OnStop();
             QApplication::processEvents();
             window.OnHeadingClicked(0);
             window.OnStop();
             window.OnHeadingClicked(1);
             WaitForJobs(window);
             window.OnHeadingClicked(1);
             TypeFilter(window, QStringLiteral("ZZ"));
             window.OnStop();
             WaitForJobs(window);
         }},
        {"heading clicks through both directions and back",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             for (int click = 0; click < 3; ++click) {
                 window.OnHeadingClicked(0);
                 WaitForJobs(window);
                 ClickRow(window, 2 + click);
             }
         }},
        {"another code page, and back",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             ClickRow(window, 4);
             window.UseChosenCodePage(FindCodePage("Windows-1251"));
             window.UseChosenCodePage(nullptr);
         }},
        {"Go to Record",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             WhenModalShows([](QWidget* modal) {
                 modal->findChild<QLineEdit*>()->setText(QStringLiteral("2999"));
                 static_cast<QDialog*>(modal)->accept();
             });
             window.OnGoToRecord();
             EXPECT_EQ(window.View().CurrentRecord(), 2999);
         }},
        {"Save Rows As of a filter",
         [](BrowseModelRulesTest& test, BrowseWindow& window) {
             TypeFilter(window, QStringLiteral("ZZ"));
             WaitForJobs(window);
             test.AnswerFileDialog("r.csv");
             window.OnSaveRows();
         }},
        {"closed while a sort runs",
         [](BrowseModelRulesTest&, BrowseWindow& window) {
             window.OnHeadingClicked(1);
             window.close();
             QApplication::processEvents();
         }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        BrowseWindow* window = OpenNumbered();
        ASSERT_NE(window, nullptr);
        const QPointer<BrowseWindow> open(window);
        action.steps(*this, *window);
        if (open) {
            open->close();
        }
        QApplication::processEvents();
    }
    EXPECT_GT(g_cellsHeard, 0);
}

}  // namespace
}  // namespace tabulon::test
