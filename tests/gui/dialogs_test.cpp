// Help and About: their texts, every way to close them, and that closing them
// leaves the program as it was.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

// Opens the two dialogs of the running program by command id, closes them by button, Escape key or
// close box, and checks that nothing else has changed. ShowAndClose hands a callback to
// WhenModalShows before it triggers the command; the callback reads the open dialog with Describe
// and then ends it with CloseBy. The tests compare the returned Shown with the expected texts,
// then look at the model, the active modal widget and the recorded messages for side effects.
constexpr unsigned kHelp = 32778;
constexpr unsigned kAbout = 57664;

enum class Close { Ok, Cancel, Escape, CloseBox };

// A button is picked by its exact label, while Escape and the close box act on the dialog itself.
// The ASSERT ends only this function, so the caller goes on after a widget that is no QDialog.
void CloseBy(QWidget* modal, Close how) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if ((how == Close::Ok && button->text() == "OK") ||
            (how == Close::Cancel && button->text() == "Cancel")) {
            button->click();
        }
    }
    if (how == Close::Escape) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (how == Close::CloseBox) {
        dialog->close();
    }
}

struct Shown {
    QString title;
    QStringList texts;
    // Starts true and is and-ed with every label's result, so a single cut-off text turns it false
    // for good.
    bool textsFit = true;
};

Shown Describe(QWidget* modal) {
    Shown shown{modal->windowTitle(), {}};
    for (const QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            shown.texts << label->text();
            // A text fits when its label is at least as wide as it asks to be and ends inside the
            // dialog. right() is the last pixel covered: a label at x 10 with width 100 ends at
            // 109 and needs a dialog at least 110 wide.
            shown.textsFit = shown.textsFit && label->width() >= label->sizeHint().width() &&
                             label->geometry().right() < modal->width();
        }
    }
    return shown;
}

class DialogsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    Shown ShowAndClose(unsigned id, Close how) {
        Shown shown;
        // Registered before Trigger, because the dialog is up only while the command runs. The
        // callback fills the local by reference, and its texts have to be read before CloseBy ends
        // the dialog.
        WhenModalShows([&](QWidget* modal) {
            shown = Describe(modal);
            CloseBy(modal, how);
        });
        Trigger(id);
        return shown;
    }
};

TEST_F(DialogsTest, HelpShowsItsTextsAndEveryWayOfClosingLeavesThingsAsTheyWere) {
    const std::string path = WritePeople("people.dbf", {"Ann", "Bob"});
    OpenTable(path);
    Trigger(32775);
    // The data listing leaves its sorting hint among the messages; without this the final check
    // for none would fail.
    messages.clear();
    for (Close how : {Close::Ok, Close::Cancel, Close::Escape, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        const Shown shown = ShowAndClose(kHelp, how);
        EXPECT_EQ(shown.title, "HELP Dialog");
        EXPECT_EQ(shown.texts.size(), 13);
        EXPECT_TRUE(
            shown.texts.contains("will sort assending, second click will sort descending."));
        EXPECT_TRUE(shown.texts.contains("Query based on any column and display 25 records.."));
        EXPECT_TRUE(shown.textsFit);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(Model().rowCount(), 2);
        // Records are listed last first, so record 1, Bob, is on top.
        EXPECT_EQ(Cell(0, 0), "    1");
        EXPECT_EQ(g_strTablePath, path);
        EXPECT_EQ(Frame().windowTitle(), "Tabulon - ");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(DialogsTest, AboutShowsItsTextsWithoutATableSelected) {
    for (Close how : {Close::Ok, Close::Escape, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        const Shown shown = ShowAndClose(kAbout, how);
        EXPECT_EQ(shown.title, "About Tabulon");
        EXPECT_EQ(shown.texts,
                  (QStringList{"Tabulon Version 1.2",
                               "This program is believed to be bug free. However, author is not",
                               "responsible for breaking your hard-, soft- or any-ware in anyway.",
                               "Use at your own risk. Customization is available on request."}));
        EXPECT_TRUE(shown.textsFit);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // No table was opened here, so a model without columns means the dialog put nothing into
        // the grid.
        EXPECT_EQ(Model().columnCount(), 0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(DialogsTest, HelpWithoutATableNeedsNone) {
    ShowAndClose(kHelp, Close::Ok);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tabulon::test
