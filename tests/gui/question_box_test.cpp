// The question asked before something is lost: the box itself and its answers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ModalDriver.h"
#include "platform/QuestionBox.h"

namespace tabulon::platform {
namespace {

// What the box showed while it was open, copied out by the modal callback because the box is out
// of reach once AskYesNo has returned. Every member starts at a value that differs from the one
// expected below, so a callback that did not run fails the checks.
struct Shown {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool modal = false;
};

TEST(QuestionBoxTest, IsAModalYesNoQuestionCaptionedTabulonWhoseDefaultKeepsWhatIsThere) {
    enum class Answer { Yes, No, Enter, Escape };
    const struct {
        Answer answer;
        bool yes;
    } cases[] = {
        {Answer::Yes, true}, {Answer::No, false}, {Answer::Enter, false}, {Answer::Escape, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Shown shown;
        // Set up before AskYesNo, whose call does not return until the box has its answer.
        test::WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            // Read before the answer is given, as the click or key closes the box.
            shown = {box->windowTitle(),
                     box->text(),
                     box->icon(),
                     box->textFormat(),
                     box->standardButtons(),
                     box->standardButton(box->defaultButton()),
                     box->isModal()};
            switch (c.answer) {
                case Answer::Yes: box->button(QMessageBox::Yes)->click(); break;
                case Answer::No: box->button(QMessageBox::No)->click(); break;
                // The key goes to the box, not to a button, so the default button takes it: Enter
                // gives false because No is the default.
                case Answer::Enter: QTest::keyClick(box, Qt::Key_Return); break;
                case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
            }
        });
        EXPECT_EQ(AskYesNo("The file <b>a</b>.htm already exists."), c.yes);
        EXPECT_EQ(shown.caption, "Tabulon");
        // The tags come back from text() as written in either format. The PlainText check below is
        // what shows that they are not drawn as bold.
        EXPECT_EQ(shown.text, "The file <b>a</b>.htm already exists.");
        EXPECT_EQ(shown.icon, QMessageBox::Question);
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(shown.defaultButton, QMessageBox::No);
        EXPECT_TRUE(shown.modal);
    }
}

}  // namespace
}  // namespace tabulon::platform
