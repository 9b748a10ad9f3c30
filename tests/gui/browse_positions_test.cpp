// Record positions in the browse window are 64-bit: Go to Record and the
// scroll bar reach every record of a table of more records than an int
// counts, up to the 4,294,967,295 a header can claim.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QValidator>
#include <filesystem>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

constexpr std::int64_t kRecords = 4294967295;

class BrowsePositionsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        // Records of two bytes whose header claims the most a header can,
        // in a sparse file that holds them all.
        const std::string bytes = TableBuilder().field("A", 'C', 1).withRecordCount(-1).bytes();
        const std::uint16_t headerLength =
            static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        const std::string path = folder.write("huge.dbf", bytes);
        std::filesystem::resize_file(path, headerLength + 2 * kRecords);
        window = Frame().BrowseTable(QString::fromStdString(path));
        ASSERT_NE(window, nullptr);
        window->show();
    }

    // Go to Record with the number typed; the refusal of a number past the
    // last is checked on the way.
    void GoTo(const QString& typed) {
        WhenModalShows([typed](QWidget* modal) {
            auto* box = modal->findChild<QLineEdit*>();
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->validator(), nullptr);
            QString pastTheLast = QStringLiteral("4294967295");
            int at = 0;
            EXPECT_EQ(box->validator()->validate(pastTheLast, at), QValidator::Invalid);
            QStringList labels;
            for (QLabel* label : modal->findChildren<QLabel*>()) {
                labels << label->text();
            }
            EXPECT_TRUE(labels.join('|').contains("0 to 4,294,967,294"))
                << labels.join('|').toStdString();
            box->setText(typed);
            static_cast<QDialog*>(modal)->accept();
        });
        window->OnGoToRecord();
    }

    BrowseWindow* window = nullptr;
};

TEST_F(BrowsePositionsTest, GoToRecordReachesEveryRecordAHeaderCanClaim) {
    ASSERT_EQ(window->Model().RecordCount(), kRecords);
    struct Case {
        const char* typed;
        std::int64_t record;
    };
    for (const Case test : {Case{"4294967294", kRecords - 1}, Case{"3,000,000,000", 3000000000},
                            Case{"2147483648", 2147483648}, Case{"7", 7}}) {
        SCOPED_TRACE(test.typed);
        GoTo(QString::fromLatin1(test.typed));
        EXPECT_EQ(window->View().CurrentRecord(), test.record);
        const int row = window->Model().RowOf(test.record);
        ASSERT_GE(row, 0);
        EXPECT_EQ(window->Model().headerData(row, Qt::Vertical).toString(),
                  QString::number(test.record));
    }
}

TEST_F(BrowsePositionsTest, TheScrollBarSpansEveryRecordAndStaysWhereItIsAfterCtrlEnd) {
    QScrollBar& scrollBar = *window->View().RecordScrollBar();
    QTest::keyClick(&window->View(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->View().CurrentRecord(), kRecords - 1);
    const std::int64_t lastTop = window->Model().Top();
    EXPECT_GT(lastTop, kRecords - 100);
    EXPECT_EQ(scrollBar.value(), scrollBar.maximum());

    // A click above the slider goes up about a screen, not back to the start.
    scrollBar.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_LT(window->Model().Top(), lastTop);
    EXPECT_GT(window->Model().Top(), lastTop - 100);
    scrollBar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(window->Model().Top(), lastTop);

    // The middle of the bar is the middle of the table.
    scrollBar.setValue(scrollBar.maximum() / 2);
    EXPECT_NEAR(static_cast<double>(window->Model().Top()), kRecords / 2.0, kRecords / 1e6);
    scrollBar.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(window->Model().Top(), 0);
    scrollBar.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(window->Model().Top(), lastTop);
}

}  // namespace
}  // namespace tabulon::test
