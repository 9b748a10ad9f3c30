// Goto and Query on the real main frame: the path check before the dialog,
// the dialogs' forms and refusals, Cancel, and the listings they give.

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "TableBuilder.h"
#include "platform/MessageBox.h"
#include "shell/CMainFrame.h"
#include "table/CodePage.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

constexpr unsigned kData = 32775;
constexpr unsigned kGoto = 32776;
constexpr unsigned kQuery = 32780;

const char* const kNumberRefusal = "Enter a number larger than 0.";
const char* const kEmptyRefusal = "Sorry! you must enter search criteria";
const char* const kUnencodableRefusal =
    "Sorry! the search criteria hold a character this table cannot contain";

// Compares the whole text, including a mnemonic ampersand if there is one, and returns null when
// nothing matches. Most callers click the result directly, so the text they pass must exist in the
// dialog.
QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Key by key, as typed; also characters no key of the test keyboard makes.
void TypeInto(QLineEdit* box, const QString& text) {
    for (const QChar character : text) {
        // The text travels in the event itself, so no key code is needed. The loop sends one
        // UTF-16 unit at a time, which is enough for omega and the euro sign, as each fits in a
        // single unit.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// Ways to leave a dialog without accepting it. The tests print the value as a number in their
// traces: 0, 1 or 2.
enum class Close { Cancel, Escape, CloseBox };

// What the user met in a dialog: typed into its box, then Enter; a dialog
// still open after that is cancelled.
struct Entered {
    // Stays false when the command opened no dialog, since only the callback in Enter sets it.
    bool shown = false;
    bool openAfterEnter = false;
    // Copied while the dialog is alive, because the box may be gone once the command returns.
    QString boxAfterEnter;
};

// Notes every dialog that shows, also one that nobody drives.
class DialogWatcher : public QObject {
public:
    // A filter on the application object sees events on their way to the widgets, so no dialog has
    // to be known in advance. The destructor takes it off again, which limits the count to the
    // watcher's scope.
    DialogWatcher() { qApp->installEventFilter(this); }
    ~DialogWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(object)) {
            ++shown;
        }
        // Returning true would swallow the event; the watcher only counts and lets the dialog show
        // normally.
        return false;
    }
};

// Each test begins with a started program and no table selected. Dialogs are modal, so a command
// does not return until its dialog closes: the helpers first register a callback with
// WhenModalShows and then trigger the command, and the callback does the typing and closing. What
// it sees is handed back through captured locals that live until Trigger returns.
class GotoQueryTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A failed start is fatal here, so the test body does not run without a main frame.
        ASSERT_TRUE(Start());
    }

    // Types into the dialog of the given command, presses Enter and reports the outcome. An
    // accepted entry leaves openAfterEnter false; a refused one leaves it true and boxAfterEnter
    // holding what the box still shows.
    Entered Enter(unsigned id, const QString& typed) {
        Entered entered;
        WhenModalShows([&](QWidget* dialog) {
            entered.shown = true;
            auto* box = dialog->findChild<QLineEdit*>();
            // A fatal assertion leaves just this lambda, not the calling test, so the caller still
            // checks the returned fields.
            ASSERT_NE(box, nullptr);
            TypeInto(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
            // Read before the Cancel below, which would close the dialog and hide the refusal.
            entered.openAfterEnter = dialog->isVisible();
            entered.boxAfterEnter = box->text();
            // A refused dialog is still running its modal loop, and Trigger could not return until
            // it is closed.
            if (entered.openAfterEnter) {
                Button(dialog, "Cancel")->click();
            }
        });
        Trigger(id);
        return entered;
    }

    // Closes the dialog without typing anything. All three ways are expected to have the same
    // effect, so the tests loop over them.
    void CloseWithout(unsigned id, Close how) {
        WhenModalShows([how](QWidget* dialog) {
            switch (how) {
                case Close::Cancel: Button(dialog, "Cancel")->click(); break;
                case Close::Escape: QTest::keyClick(dialog, Qt::Key_Escape); break;
                case Close::CloseBox: dialog->close(); break;
            }
        });
        Trigger(id);
    }

    // Records 0 to count - 1, each holding its number as its name.
    std::string WriteNumbered(int count) {
        TableBuilder builder;
        builder.field("NAME", 'C', 10);
        for (int record = 0; record < count; ++record) {
            // Record 7 holds "P7", so a cell can be checked against its record number alone.
            builder.row({"P" + std::to_string(record)});
        }
        return folder.write("numbered.dbf", builder.bytes());
    }
};

TEST_F(GotoQueryTest, BeforeAnyOpenTheNoTableMessageShowsInsteadOfTheDialog) {
    std::vector<bool> waiting;
    // Takes the place of the fixture's recorder, because the state of the cursor has to be read at
    // the moment the message is shown, not afterwards.
    platform::SetMessageRecorder([&waiting](const QString& text) {
        EXPECT_EQ(text, kNoTableMessage);
        // An override cursor at this point would mean that the message appears under a wait
        // cursor; the test expects none.
        waiting.push_back(QApplication::overrideCursor() != nullptr);
    });
    for (unsigned id : {kGoto, kQuery}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Frame().ToolbarAction(id)->isEnabled());
        waiting.clear();
        // Created anew for each command, so its count starts at zero. No callback is registered
        // for a dialog here, and the watcher would notice one that opened anyway.
        DialogWatcher watcher;
        Trigger(id);
        EXPECT_EQ(watcher.shown, 0);
        EXPECT_EQ(waiting, std::vector<bool>{false});
        EXPECT_EQ(Model().columnCount(), 0);
        // Unlike Cancel in the dialog, the refusal before it leaves the grid unfinished, so the
        // headers stay fixed.
        EXPECT_FALSE(View().horizontalHeader()->sectionsMovable());
    }
}

TEST_F(GotoQueryTest, TheDialogsShowTheirFormsWithTheFocusInTheBox) {
    struct Form {
        unsigned id;
        QString title;
        QStringList texts;
        QString boxName;
        QStringList groups;
    };
    const Form forms[] = {
        {kGoto,
         "Dialog",
         {"Enter record number to go to. Displays 25 records from there"},
         "Record number",
         {"Goto Record"}},
        {kQuery,
         "Query Dialog",
         {"Give me all the records containing the following string",
          "in any of the column in the table( Max. 25 records):",
          "As we don't know your table name and structure, the query looks like",
          "SELECT * FROM any_table WHERE any_column LIKE '%this%'"},
         "Search criteria",
         {}},
    };
    // A table has to be selected first, otherwise the no-table message would come up in place of
    // the dialogs.
    OpenTable(WriteNumbered(1));
    for (const Form& form : forms) {
        SCOPED_TRACE(form.id);
        WhenModalShows([&form](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), form.title);
            QStringList texts;
            int icons = 0;
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                // A label without text counts as the icon: it adds to the count only if it holds a
                // picture, and it needs an accessible name since it has no text to read out. Each
                // dialog must have exactly one such picture.
                if (label->text().isEmpty()) {
                    icons += !label->pixmap().isNull();
                    EXPECT_FALSE(label->accessibleName().isEmpty());
                } else {
                    texts << label->text();
                    // A label narrower than its size hint would cut its text off, and one reaching
                    // past the right edge of the dialog would be clipped there.
                    EXPECT_GE(label->width(), label->sizeHint().width());
                    EXPECT_LT(label->geometry().right(), dialog->width());
                }
                for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
                    // A label whose top left corner lies inside a group box must fit in it
                    // completely. Labels that begin elsewhere are not held to this.
                    if (group->geometry().contains(label->pos())) {
                        EXPECT_TRUE(group->geometry().contains(label->geometry()));
                    }
                }
            }
            // The lists are compared in order, so rearranging the labels in a dialog can fail this
            // as much as changing a text.
            EXPECT_EQ(texts, form.texts);
            QStringList groups;
            for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
                groups << group->title();
            }
            EXPECT_EQ(groups, form.groups);
            EXPECT_EQ(icons, 1);
            auto* box = dialog->findChild<QLineEdit*>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->accessibleName(), form.boxName);
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_EQ(dialog->focusWidget(), box);
            QPushButton* ok = Button(dialog, "OK");
            QPushButton* cancel = Button(dialog, "Cancel");
            ASSERT_TRUE(ok && cancel);
            EXPECT_TRUE(ok->isDefault());
            // Tab order is part of the form: from the box to OK, then to Cancel.
            EXPECT_EQ(box->nextInFocusChain(), ok);
            EXPECT_EQ(ok->nextInFocusChain(), cancel);
            cancel->click();
        });
        Trigger(form.id);
    }
    EXPECT_TRUE(messages.empty());
}

// A refusal shows over the dialog, which stays open with the text as typed,
// and the listing behind it stays as it was.
TEST_F(GotoQueryTest, RefusedEntriesShowTheirMessageAndTheDialogStaysOpen) {
    struct Case {
        unsigned id;
        // Written into the table so that the same kind of entry can be judged against different
        // code pages.
        std::uint8_t languageDriver;
        QString typed;
        const char* message;
    };
    // Goto refuses zero, a negative number, letters and an empty box with one message. Query
    // refuses an empty box, and a character that the code page of the table has no byte for.
    const Case cases[] = {
        {kGoto, 0x03, "0", kNumberRefusal},
        {kGoto, 0x03, "-3", kNumberRefusal},
        {kGoto, 0x03, "abc", kNumberRefusal},
        {kGoto, 0x03, "", kNumberRefusal},
        {kQuery, 0x03, "", kEmptyRefusal},
        {kQuery, 0x03, QString::fromUtf8("\xCE\xA9"), kUnencodableRefusal},  // omega, not in 1252
        {kQuery, 0x02, QString::fromUtf8("\xE2\x82\xAC"), kUnencodableRefusal},  // euro, not in 850
    };
    std::vector<bool> dialogOpenAtMessage;
    // Replaces the fixture's recorder, so it must fill messages itself. It also notes whether a
    // modal window is visible while the message is being shown, which cannot be found out later.
    platform::SetMessageRecorder([&](const QString& text) {
        messages.push_back(text);
        const QWidget* modal = QApplication::activeModalWidget();
        dialogOpenAtMessage.push_back(modal && modal->isVisible());
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " in " + std::to_string(c.id));
        // The table is written and opened again for each case, because the language driver differs
        // between them.
        OpenTable(folder.write("people.dbf", TableBuilder()
                                                 .languageDriver(c.languageDriver)
                                                 .field("NAME", 'C', 5)
                                                 .row({"Ann"})
                                                 .row({"Bob"})
                                                 .bytes()));
        // Puts two rows on display before the dialog opens, so there is a listing that a refusal
        // could disturb. What was recorded up to here is then cleared.
        Trigger(kData);
        messages.clear();
        dialogOpenAtMessage.clear();

        const Entered entered = Enter(c.id, c.typed);

        EXPECT_TRUE(entered.shown);
        EXPECT_EQ(messages, std::vector<QString>{c.message});
        EXPECT_EQ(dialogOpenAtMessage, std::vector<bool>{true});
        EXPECT_TRUE(entered.openAfterEnter);
        EXPECT_EQ(entered.boxAfterEnter, c.typed);
        // The listing from before: the highest record on top, labels padded to five characters.
        EXPECT_EQ(ColumnTexts(0), (QStringList{"    1", "    0"}));
    }
}

// The box belongs to the dialog: it shows over it, and the dialog is still
// there for another try once the box is closed.
TEST_F(GotoQueryTest, TheRefusalBoxIsOwnedByTheDialog) {
    // Without a recorder the real message box appears, which is what this test needs to find its
    // parent and caption.
    platform::SetMessageRecorder(nullptr);
    OpenTable(WriteNumbered(1));
    QWidget* owner = nullptr;
    QString caption;
    bool openAfterBox = false;
    WhenModalShows([&](QWidget* dialog) {
        TypeInto(dialog->findChild<QLineEdit*>(), "0");
        // Registered from within the first callback and before OK is clicked, because that click
        // does not return until the refusal box has been closed.
        WhenModalShows([&](QWidget* box) {
            owner = box->parentWidget();
            caption = box->windowTitle();
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        Button(dialog, "OK")->click();
        openAfterBox = dialog->isVisible();
        // Compared while the dialog still exists; after Cancel the pointer might no longer be
        // valid.
        EXPECT_EQ(owner, dialog);
        Button(dialog, "Cancel")->click();
    });
    Trigger(kGoto);
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(caption, "Tabulon");
}

// Cancel keeps the rows and columns on display and still finishes the grid,
// so a table selected but not yet listed gets its headers movable.
TEST_F(GotoQueryTest, EveryWayOfClosingWithoutOkLeavesTheListingAndFinishesTheGrid) {
    const std::string path = WriteNumbered(3);
    for (unsigned id : {kGoto, kQuery}) {
        for (Close how : {Close::Cancel, Close::Escape, Close::CloseBox}) {
            SCOPED_TRACE(std::to_string(id) + " closed by " +
                         std::to_string(static_cast<int>(how)));
            // Each pass needs a fresh program, since an earlier pass has already listed the table
            // and made the headers movable. The old instance is destroyed before the new one
            // starts.
            app.reset();
            ASSERT_TRUE(Start());
            OpenTable(path);
            CloseWithout(id, how);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            // Nothing was listed yet, so closing the dialog must not bring up columns, although
            // the headers become movable.
            EXPECT_EQ(Model().columnCount(), 0);
            EXPECT_TRUE(View().horizontalHeader()->sectionsMovable());
            EXPECT_TRUE(View().showGrid());

            // Second half of the pass: with three records now on display, closing the dialog again
            // must leave them as they are.
            Trigger(kData);
            messages.clear();
            CloseWithout(id, how);
            EXPECT_EQ(ColumnTexts(0), (QStringList{"    2", "    1", "    0"}));
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(GotoQueryTest, AnAcceptedNumberListsUpTo25RecordsFromThere) {
    struct Case {
        QString typed;
        QString top;  // empty: no rows
        QString bottom;
        int rows;
    };
    // The number read is the first record listed, at the bottom, with up to 24 more above it: 12
    // gives 12 to 36. Leading blanks, a plus sign and trailing letters are accepted. From 90 just
    // ten records remain, up to 99. A start past the last record, even one too large for 32 bits,
    // gives an empty listing and no message. Labels are four characters wide here, against five
    // from Data and Query.
    const Case cases[] = {
        {"1", "  25", "   1", 25},  {"12abc", "  36", "  12", 25}, {" 7", "  31", "   7", 25},
        {"+3", "  27", "   3", 25}, {"90", "  99", "  90", 10},    {"100", "", "", 0},
        {"99999999999", "", "", 0},
    };
    // Records run from 0 to 99, so 100 is the first number beyond the end.
    OpenTable(WriteNumbered(100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        const Entered entered = Enter(kGoto, c.typed);
        EXPECT_FALSE(entered.openAfterEnter);
        EXPECT_TRUE(messages.empty());
        // The columns are there even when no record is listed.
        EXPECT_EQ(Headings(), (QStringList{"RecNo", "NAME"}));
        ASSERT_EQ(Model().rowCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(Cell(0, 0), c.top);
            EXPECT_EQ(Cell(c.rows - 1, 0), c.bottom);
            // For the bottom label "  12" the name must be "P12" filled up with blanks to the
            // field width of 10.
            EXPECT_EQ(Cell(c.rows - 1, 1), QString("P" + c.bottom.trimmed()).leftJustified(10));
        }
        EXPECT_TRUE(View().horizontalHeader()->sectionsMovable());
    }
}

TEST_F(GotoQueryTest, AQueryListsTheRecordsHoldingTheTextRegardlessOfCase) {
    struct Case {
        QString typed;
        QStringList labels;  // from the top
    };
    // The text is looked for in the record as stored: deletion flag, then the fields side by side.
    // Record 0 reads "AB XY " after its flag, so "b x" matches across the field border. In record
    // 2, "5%" and "a_" match literally, while "50" and "axb" in record 3 do not.
    const Case cases[] = {
        {"xy", {"    0"}},                   // a to z regardless of case
        {"a", {"    3", "    2", "    0"}},  // the last match at the top
        {"b x", {"    0"}},                  // across the join of two fields
        {"*", {"    1"}},                    // the deletion flag
        {"5%", {"    2"}},                   // % and _ are plain characters
        {"a_", {"    2"}},
        {"zz", {}},
    };
    // The deleted row still counts as record 1, so the rows after it are 2 and 3.
    OpenTable(folder.write("codes.dbf", TableBuilder()
                                            .field("A", 'C', 3)
                                            .field("B", 'C', 3)
                                            .row({"AB", "XY"})
                                            .deletedRow({"q", "r"})
                                            .row({"5%", "a_b"})
                                            .row({"50", "axb"})
                                            .bytes()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        EXPECT_FALSE(Enter(kQuery, c.typed).openAfterEnter);
        EXPECT_EQ(Headings(), (QStringList{"RecNo", "A", "B"}));
        EXPECT_EQ(ColumnTexts(0), c.labels);
        EXPECT_TRUE(messages.empty());
    }
}

// The text typed becomes the bytes the table would hold for it: in the code
// page chosen in View > Encoding, else in the table's own.
TEST_F(GotoQueryTest, TheQueryTextIsMatchedInTheTablesCodePage) {
    struct Case {
        const char* name;
        std::uint8_t languageDriver;
        // Name passed to FindCodePage; null stands for no choice, which leaves the table's own
        // code page in force.
        const char* chosen;  // none: automatic
        const char* typedUtf8;
        QStringList labels;
    };
    // Records 0 and 1 hold the same word, with the last letter stored as 0x82 and as 0xE9. The
    // label found therefore tells which code page turned the typed letter into a byte: record 0
    // for CP850, record 1 for Windows-1252. The third and fourth cases show that a chosen code
    // page wins over the table's.
    const Case cases[] = {
        {"the table's CP850", 0x02, nullptr, "\xC3\xA9", {"    0"}},  // e acute
        {"the table's Windows-1252", 0x03, nullptr, "\xC3\xA9", {"    1"}},
        {"Windows-1252 chosen over the table's CP850", 0x02, "Windows-1252", "\xC3\xA9", {"    1"}},
        {"CP850 chosen over the table's Windows-1252", 0x03, "CP850", "\xC3\xA9", {"    0"}},
        {"the euro sign of Windows-1252", 0x03, nullptr, "\xE2\x82\xAC", {"    2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTable(folder.write("accents.dbf", TableBuilder()
                                                  .languageDriver(c.languageDriver)
                                                  .field("TEXT", 'C', 4)
                                                  .row({"caf\x82"})  // e acute in CP850
                                                  .row({"caf\xE9"})  // e acute in Windows-1252
                                                  .row({"\x80"})     // euro in Windows-1252
                                                  .bytes()));
        // Set in every round, also to null, because the view stays the same across the cases and
        // would otherwise keep the choice of the round before. The last case depends on this: it
        // follows one that chose CP850.
        View().SetChosenCodePage(c.chosen ? FindCodePage(c.chosen) : nullptr);
        messages.clear();
        EXPECT_FALSE(Enter(kQuery, QString::fromUtf8(c.typedUtf8)).openAfterEnter);
        // Compares record numbers instead of the text shown, so the result does not depend on how
        // the cells are decoded for display.
        EXPECT_EQ(ColumnTexts(0), c.labels);
        EXPECT_TRUE(messages.empty());
    }
}

}  // namespace
}  // namespace tabulon::test
