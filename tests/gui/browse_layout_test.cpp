// How the browse window shares its room: the detail pane as wide as its
// fields need, or as the user made it, the grid the rest, and columns as wide
// as what they show anywhere in the table.

#include <QDockWidget>
#include <QHeaderView>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>
#include <memory>

#include "DesktopTest.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/RecordDetails.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

class BrowseLayoutTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    BrowseWindow* Browse(const std::string& name, const TableBuilder& builder) {
        BrowseWindow* window =
            Frame().BrowseTable(QString::fromStdString(folder.write(name, builder.bytes())));
        if (window) {
            QApplication::processEvents();
        }
        return window;
    }
};

TEST_F(BrowseLayoutTest, TheDetailPaneIsAsWideAsItsFieldsAndTheGridTakesTheRest) {
    struct Case {
        const char* name;
        int fields;
        std::uint16_t length;
        std::string value;
        bool unwrapped;
    };
    for (const Case& c : {Case{"FiveShortFields", 5, 8, "Oslo", true},
                          Case{"TwentyOneWideFields", 21, 60, std::string(30, 'W'), false}}) {
        SCOPED_TRACE(c.name);
        TableBuilder builder;
        std::vector<std::string> cells;
        for (int field = 0; field < c.fields; ++field) {
            builder.field(field == 0 ? "LONGESTNAM" : "F" + std::to_string(field), 'C', c.length);
            cells.push_back(c.value);
        }
        builder.row(cells);
        BrowseWindow* window = Browse(std::string(c.name) + ".dbf", builder);
        ASSERT_NE(window, nullptr);
        const int pane = window->DetailsDock().width();
        EXPECT_LT(pane, window->width() * 30 / 100);
        EXPECT_GT(window->View().width(), window->width() * 60 / 100);
        // Each field's name, type and value on one line of the pane, when they are short.
        const QTextBrowser& form = *window->Details().Form();
        const std::unique_ptr<QTextDocument> natural(form.document()->clone());
        natural->setTextWidth(-1);
        EXPECT_EQ(natural->idealWidth() <= form.viewport()->width(), c.unwrapped)
            << natural->idealWidth() << " " << form.viewport()->width();
        window->close();
    }
}

TEST_F(BrowseLayoutTest, TheWidthTheUserGivesTheDetailPaneIsKeptForTheNextWindow) {
    TableBuilder builder;
    builder.field("NAME", 'C', 10).row({"Ann"});
    BrowseWindow* window = Browse("a.dbf", builder);
    ASSERT_NE(window, nullptr);
    const int fitted = window->DetailsDock().width();
    // The user drags the edge between the grid and the pane to the left.
    const QRect dock = window->DetailsDock().geometry();
    const QPoint edge((window->centralWidget()->geometry().right() + dock.left()) / 2,
                      dock.center().y());
    QWindow* screen = window->windowHandle();
    QTest::mousePress(screen, Qt::LeftButton, {}, edge);
    QTest::mouseMove(screen, edge - QPoint(60, 0));
    QTest::mouseMove(screen, edge - QPoint(120, 0));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, edge - QPoint(120, 0));
    const int dragged = window->DetailsDock().width();
    EXPECT_GT(dragged, fitted + 100);
    window->close();

    BrowseWindow* next = Browse("b.dbf", builder);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->DetailsDock().width(), dragged);
}

TEST_F(BrowseLayoutTest, ColumnsAreAsWideAsTheirTextsAcrossTheTable) {
    const std::string wideName(30, 'M');
    TableBuilder builder;
    builder.field("NAME", 'C', 40).field("AREA", 'N', 24, 15).field("TOWN", 'C', 40);
    for (int record = 0; record < 3000; ++record) {
        // Past the first screen: long names over the middle third, a long town last.
        builder.row({record >= 1000 && record < 2000 ? wideName : "Ann", "  889953.000000000000000",
                     record == 2999 ? wideName : "Oslo"});
    }
    BrowseWindow* window = Browse("t.dbf", builder);
    ASSERT_NE(window, nullptr);
    const QFontMetrics metrics = window->View().fontMetrics();
    const QHeaderView& header = *window->View().horizontalHeader();
    const int wide = metrics.horizontalAdvance(QString::fromStdString(wideName));
    EXPECT_GE(header.sectionSize(2), wide);
    EXPECT_GE(header.sectionSize(0), wide);
    // As wide as "889953", not as the 24 digits the field could hold.
    EXPECT_LT(header.sectionSize(1), metrics.horizontalAdvance(QString(12, QLatin1Char('0'))));
    EXPECT_GE(header.sectionSize(1), metrics.horizontalAdvance(QStringLiteral("889953")));
}

}  // namespace
}  // namespace tabulon::test
