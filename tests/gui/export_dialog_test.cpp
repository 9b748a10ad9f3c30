// The Export button and its dialog on the real main frame: the defaults, the
// file name that follows the export type, Browse, the row options, and what OK
// writes, asks and shows; a long export's progress and its Cancel.

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "DesktopTest.h"
#include "FolderEntries.h"
#include "ModalDriver.h"
#include "TableBuilder.h"
#include "platform/QuestionBox.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"

namespace tabulon::test {
namespace {

// Plays the user in the export dialog of the running main frame and checks the files, questions
// and messages that result. Export triggers the command, and once the dialog is up it wraps it in
// an ExportForm, lets the test act on the controls and cancels whatever is still open. HOME points
// into the temporary folder, so default file names land there. Questions go to a stub that takes
// its replies from the answers queue, while replies for the file chooser are queued in
// dialogAnswers; both must be filled before the click that uses them.
constexpr unsigned kExport = 32777;

// The dialog's controls, found as the user finds them.
struct ExportForm {
    // For a widget that is no QDialog the cast gives null, and Find then gives null for every
    // control; Export checks dialog before it lets a test touch the form.
    explicit ExportForm(QWidget* modal)
        : dialog(qobject_cast<QDialog*>(modal)),
          fileName(Find<QLineEdit>("fileNameEdit")),
          rowCount(Find<QLineEdit>("rowCountEdit")),
          rowsContaining(Find<QLineEdit>("rowsContainingEdit")),
          allRows(Find<QCheckBox>("allRowsCheck")),
          html(Find<QRadioButton>("htmlRadio")),
          excel(Find<QRadioButton>("excelRadio")),
          csv(Find<QRadioButton>("csvRadio")),
          ok(Find<QPushButton>("okButton")),
          cancel(Find<QPushButton>("cancelButton")),
          browse(Find<QPushButton>("browseButton")) {}

    template <typename Widget>
    Widget* Find(const char* name) const {
        return dialog ? dialog->findChild<Widget*>(QLatin1String(name)) : nullptr;
    }

    // Has to stay the first member: members are initialised in the order of their declaration, and
    // Find reads dialog to look up all the others.
    QDialog* dialog;
    // The dialog owns the controls, so these pointers are good only inside the callback that
    // received the form.
    QLineEdit *fileName, *rowCount, *rowsContaining;
    QCheckBox* allRows;
    QRadioButton *html, *excel, *csv;
    QPushButton *ok, *cancel, *browse;
};

class ExportDialogTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Kept so that TearDown can put it back; the environment is shared by all tests of the
        // process.
        m_savedHome = qgetenv("HOME");
        home = folder.path() + "/home";
        documents = home + "/Documents";
        std::filesystem::create_directories(documents);
        // Set before the program starts, so that the default export name falls into the temporary
        // folder and not into the home folder of whoever runs the tests.
        qputenv("HOME", QByteArray::fromStdString(home));
        // Records each question and replies with the next queued answer. An empty queue means no,
        // so with one true queued the first question gets yes and a second one gets no; a question
        // a test did not expect can thus never replace a file.
        platform::SetQuestionStub([this](const QString& text) {
            questions.push_back(text);
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return yes;
        });
        ASSERT_TRUE(Start());
        table = WritePeople("people.dbf", {"Ann", "Bob", "Cy"});
    }

    void TearDown() override {
        // The stub captures this fixture, so it must be gone before the fixture is.
        platform::SetQuestionStub(nullptr);
        qputenv("HOME", m_savedHome);
        DesktopTest::TearDown();
    }

    // Clicks Export and lets act play the user in the dialog. Whether the
    // dialog was still open when act was done; it is then cancelled.
    struct Run {
        bool shown = false;
        bool stayedOpen = false;
    };
    Run Export(const std::function<void(ExportForm&)>& act) {
        Run run;
        // The callback runs while Trigger is still inside the modal dialog, which is why it may
        // fill the local run by reference. If the ASSERT fails it leaves only the callback, and
        // shown stays false.
        WhenModalShows([&](QWidget* modal) {
            ExportForm form(modal);
            ASSERT_NE(form.dialog, nullptr);
            run.shown = true;
            act(form);
            // Read before reject(), which hides the dialog in any case. The reject() itself ends a
            // dialog that act left open, so that Trigger can return.
            run.stayedOpen = form.dialog->isVisible();
            form.dialog->reject();
        });
        Trigger(kExport);
        return run;
    }

    std::string Documents(const char* name) const { return documents + "/" + name; }
    // Builds the whole sentence, to which kind adds the end with its full stop: "Excel." gives
    // "... is exported to Excel."
    QString Completion(const char* kind) const {
        return "dBase file " + QString::fromStdString(table) + " is exported to " + kind;
    }

    std::string home, documents, table;
    std::vector<QString> questions;
    std::deque<bool> answers;

private:
    QByteArray m_savedHome;
};

TEST_F(ExportDialogTest, WithoutATableItSaysSoAndShowsNoDialog) {
    QWidget* shown = nullptr;
    // Export would wait for a dialog that never comes, so a zero timer looks for one instead. If a
    // dialog did open, its own event loop would run the timer, which closes it and lets the test
    // fail rather than hang.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget();
        if (shown) {
            shown->close();
        }
    });
    Trigger(kExport);
    // With no dialog there has been no event loop yet; this gives the timer its turn while the
    // local it writes to still exists.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(messages, std::vector<QString>{
                            "You must select a dBase file name first,\n click on Open icon."});
}

TEST_F(ExportDialogTest, TheButtonIsEnabledAndTheDialogShowsItsControlsAndDefaults) {
    EXPECT_TRUE(Frame().ToolbarAction(kExport)->isEnabled());
    OpenTable(table);
    Export([&](ExportForm& form) {
        EXPECT_EQ(form.dialog->windowTitle(), "Export Dialog");
        EXPECT_TRUE(form.dialog->isModal());
        QStringList texts;
        for (const QLabel* label : form.dialog->findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const QGroupBox* box : form.dialog->findChildren<QGroupBox*>()) {
            texts << box->title();
        }
        for (const QAbstractButton* button : form.dialog->findChildren<QAbstractButton*>()) {
            texts << button->text();
        }
        // Sorted so that the order in which the controls were created does not matter. As a list
        // it keeps duplicates, so both OR labels are counted.
        texts.sort();
        EXPECT_EQ(texts, (QStringList{"", "***", "All Rows", "Cancel", "Comma Delimited(.csv)",
                                      "Excel Spreed Sheet", "Export File Name:", "Export Option",
                                      "Export Type", "HTML file for the web", "No. of Rows", "OK",
                                      "OR", "OR", "Rows containing"}));

        EXPECT_TRUE(form.html->isChecked());
        EXPECT_FALSE(form.excel->isChecked());
        EXPECT_FALSE(form.csv->isChecked());
        EXPECT_EQ(form.html->group()->buttons().size(), 3);
        EXPECT_TRUE(form.html->group()->exclusive());
        EXPECT_TRUE(form.allRows->isChecked());
        EXPECT_EQ(form.fileName->text().toStdString(), Documents("Tab_data.htm"));
        EXPECT_EQ(form.rowCount->text(), "100");
        EXPECT_EQ(form.rowsContaining->text(), "This word");
        EXPECT_TRUE(form.ok->isDefault());
        EXPECT_EQ(form.dialog->focusWidget(), form.ok);

        // The Tab key's order; the export types are reached by mouse only.
        QList<QWidget*> order;
        // The focus chain links all widgets of the window, including those Tab skips, hence the
        // filter on the focus policy. It is a ring, so the walk is ended by the count of seven.
        for (QWidget* widget = form.ok; order.size() < 7; widget = widget->nextInFocusChain()) {
            if (widget->focusPolicy() & Qt::TabFocus) {
                order << widget;
            }
        }
        EXPECT_EQ(order, (QList<QWidget*>{form.ok, form.cancel, form.fileName, form.allRows,
                                          form.rowCount, form.rowsContaining, form.browse}));
        for (QWidget* radio : {form.html, form.excel, form.csv}) {
            EXPECT_FALSE(radio->focusPolicy() & Qt::TabFocus);
        }
        for (QWidget* control : form.dialog->findChildren<QWidget*>()) {
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
                accessible && !control->objectName().startsWith("qt_")) {
                EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                    << control->objectName().toStdString();
            }
        }

        // The box is checked already, so the first pass changes nothing and tests the initial
        // state; the other two test switching the edits on and off again.
        for (const bool allRows : {true, false, true}) {
            SCOPED_TRACE(allRows);
            form.allRows->setChecked(allRows);
            for (const QLineEdit* edit : {form.rowCount, form.rowsContaining}) {
                EXPECT_EQ(edit->isReadOnly(), allRows);
                EXPECT_EQ(edit->isEnabled(), !allRows);
            }
        }
    });
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportDialogTest, WithoutADocumentsFolderTheNameIsInTheHomeFolder) {
    // The folder is still empty, which remove() requires of a directory.
    std::filesystem::remove(documents);
    OpenTable(table);
    Export([&](ExportForm& form) {
        EXPECT_EQ(form.fileName->text().toStdString(), home + "/Tab_data.htm");
    });
}

TEST_F(ExportDialogTest, TheDefaultNameTakesTheTypesExtensionUntilTheUserNamesAFile) {
    OpenTable(table);
    Export([&](ExportForm& form) {
        // Each step changes the type from the one before, and the csv type comes up twice to show
        // that the name keeps following.
        const struct {
            QRadioButton* type;
            const char* name;
        } steps[] = {{form.excel, "Tab_data.xlsx"},
                     {form.csv, "Tab_data.csv"},
                     {form.html, "Tab_data.htm"},
                     {form.csv, "Tab_data.csv"}};
        for (const auto& step : steps) {
            step.type->click();
            EXPECT_EQ(form.fileName->text().toStdString(), Documents(step.name));
        }
        QTest::keyClicks(form.fileName, "x");
        // Read back rather than assumed, as only the fact that the user typed something matters.
        // From then on a change of type must leave the name alone.
        const QString typed = form.fileName->text();
        form.excel->click();
        EXPECT_EQ(form.fileName->text(), typed);
    });
    dialogAnswers.push_back(QString::fromStdString(Documents("chosen.htm")));
    Export([&](ExportForm& form) {
        form.browse->click();
        // Picking a file in Browse counts as naming it, just as typing does: the .htm name stays
        // although the type is now csv.
        form.csv->click();
        EXPECT_EQ(form.fileName->text().toStdString(), Documents("chosen.htm"));
    });
}

TEST_F(ExportDialogTest, BrowseAsksForAnyFileOfTheThreeTypesAndCancelKeepsTheName) {
    OpenTable(table);
    dialogRequests.clear();
    // The null string is the user's Cancel in the file chooser, the second entry a chosen file.
    dialogAnswers = {QString(), QStringLiteral("/elsewhere/new.xlsx")};
    Export([&](ExportForm& form) {
        const QString before = form.fileName->text();
        form.browse->click();
        EXPECT_EQ(form.fileName->text(), before);
        form.browse->click();
        EXPECT_EQ(form.fileName->text(), "/elsewhere/new.xlsx");
        // Choosing an .xlsx name does not switch the export type; only the radio buttons do that.
        EXPECT_TRUE(form.html->isChecked());
    });
    ASSERT_EQ(dialogRequests.size(), 2u);
    EXPECT_EQ(dialogRequests[0].title, "Export As");
    EXPECT_EQ(dialogRequests[0].qtFilter,
              "Web files(*.htm);;Delimited Files(*.csv);;Excel Files(*.xlsx)");
    EXPECT_EQ(dialogRequests[0].mustExist, platform::FileMustExist::No);
}

TEST_F(ExportDialogTest, OkWritesTheChosenTypeToTheNamedFileThenReportsAndCloses) {
    const struct {
        const char* type;
        const char* file;
        const char* start;
        const char* completion;
    } cases[] = {
        {"htmlRadio", "Tab_data.htm", "<html><head>", "HTML file."},
        {"excelRadio", "Tab_data.xlsx", "PK", "Excel."},
        {"csvRadio", "Tab_data.csv", "\"NAME\",\"AGE\",\r\n\"Ann\",\"42\",",
         "Comma Delimited file."},
    };
    OpenTable(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        messages.clear();
        const Run run = Export([&](ExportForm& form) {
            // The type is clicked before OK because the default file name follows it; each case
            // therefore writes a file of its own, and no question about replacing comes up.
            form.Find<QRadioButton>(c.type)->click();
            form.ok->click();
        });
        EXPECT_TRUE(run.shown);
        EXPECT_FALSE(run.stayedOpen);
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(ReadFileBytes(Documents(c.file)).rfind(c.start, 0), 0u);
        EXPECT_EQ(messages, std::vector<QString>{Completion(c.completion)});
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExportDialogTest, TheRowOptionsSelectTheFirstRecordsContainingTheText) {
    OpenTable(table);
    Export([&](ExportForm& form) {
        form.csv->click();
        // All Rows is checked by default, so the click clears it and makes the two edits count.
        form.allRows->click();
        form.rowCount->setText("1");
        form.rowsContaining->setText("B");
        form.ok->click();
    });
    // Ann is passed over for lack of a B, and Bob fills the count of 1. The count thus applies to
    // the matching records and not to those read, or Ann would have used it up.
    EXPECT_EQ(ReadFileBytes(Documents("Tab_data.csv")), "\"NAME\",\"AGE\",\r\n\"Bob\",\"42\",\r\n");
}

TEST_F(ExportDialogTest, UnsoundRowOptionsAreRefusedAndTheDialogStays) {
    const struct {
        const char* count;
        const char* text;
        const char* refusal;
    } cases[] = {
        {"0", "", "Enter a number larger than 0."},
        {"-3", "", "Enter a number larger than 0."},
        {"ten", "", "Enter a number larger than 0."},
        {"", "", "Enter a number larger than 0."},
        // The table's Windows-1252 has no byte for it, so no record can hold it.
        {"5", "\u0416", "Sorry! the search criteria hold a character this table cannot contain"},
    };
    OpenTable(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        messages.clear();
        const Run run = Export([&](ExportForm& form) {
            form.allRows->click();
            form.rowCount->setText(c.count);
            form.rowsContaining->setText(QString::fromUtf8(c.text));
            form.ok->click();
        });
        EXPECT_TRUE(run.stayedOpen);
        EXPECT_EQ(messages, std::vector<QString>{c.refusal});
        // The refusal comes before any output is begun, so the folder holds not even a partial
        // file.
        EXPECT_EQ(FolderEntries(documents), std::set<std::string>{});
    }
}

TEST_F(ExportDialogTest, CancelEscapeAndTheCloseBoxExportNothing) {
    OpenTable(table);
    const std::function<void(ExportForm&)> ways[] = {
        [](ExportForm& form) { form.cancel->click(); },
        [](ExportForm& form) { QTest::keyClick(form.dialog, Qt::Key_Escape); },
        [](ExportForm& form) { form.dialog->close(); },
    };
    for (const auto& way : ways) {
        EXPECT_FALSE(Export(way).stayedOpen);
    }
    EXPECT_EQ(FolderEntries(documents), std::set<std::string>{});
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportDialogTest, AnExistingFileIsReplacedOnlyAfterTheUserSaysYes) {
    OpenTable(table);
    const std::string target = folder.write("home/Documents/Tab_data.htm", "earlier");
    const struct {
        bool yes;
        bool replaced;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes);
        messages.clear();
        questions.clear();
        answers = {c.yes};
        const Run run = Export([&](ExportForm& form) { form.ok->click(); });
        EXPECT_EQ(questions, std::vector<QString>{"The file " + QString::fromStdString(target) +
                                                  " already exists.\nDo you want to replace it?"});
        EXPECT_EQ(run.stayedOpen, !c.replaced);
        // Compared as a truth value, so that one line serves both cases and a failure does not
        // print the whole export.
        EXPECT_EQ(ReadFileBytes(target) == "earlier", !c.replaced);
        EXPECT_EQ(messages.size(), c.replaced ? 1u : 0u);
    }
}

TEST_F(ExportDialogTest, AFailedExportShowsOnlyItsMessageAndTheDialogStaysOpen) {
    OpenTable(table);
    const Run run = Export([&](ExportForm& form) {
        // The folder in this path does not exist, so the file cannot be created. Nor is there a
        // file to replace, which is why no question is expected.
        form.fileName->setText(QString::fromStdString(folder.path() + "/missing/out.htm"));
        form.ok->click();
    });
    EXPECT_TRUE(run.stayedOpen);
    EXPECT_EQ(messages, std::vector<QString>{"ERROR: HTML File couldn't be created."});
    EXPECT_TRUE(questions.empty());
}

TEST_F(ExportDialogTest, ASecondExportStartsFromTheDefaultsAgain) {
    OpenTable(table);
    Export([&](ExportForm& form) {
        form.csv->click();
        form.allRows->click();
        form.fileName->setText("/somewhere/else.csv");
        form.rowCount->setText("7");
    });
    Export([&](ExportForm& form) {
        EXPECT_TRUE(form.html->isChecked());
        EXPECT_TRUE(form.allRows->isChecked());
        EXPECT_EQ(form.fileName->text().toStdString(), Documents("Tab_data.htm"));
        EXPECT_EQ(form.rowCount->text(), "100");
    });
}

// Enough records that a spreadsheet export runs well past half a second.
std::string LongTable() {
    TableBuilder builder;
    builder.field("NAME", 'C', 24).field("CITY", 'C', 16).field("AMOUNT", 'N', 10, 2);
    builder.field("BORN", 'D', 8);
    for (int i = 0; i < 300000; ++i) {
        // Every value fits its field. Record 123456, for example, gets "city 72", "23456.25" and
        // "19560612"; the years run from 1950 to 1999.
        builder.row({"name " + std::to_string(i), "city " + std::to_string(i % 97),
                     std::to_string(i % 100000) + ".25",
                     "19" + std::to_string(50 + i % 50) + "0612"});
    }
    return builder.bytes();
}

TEST_F(ExportDialogTest, CancelOfALongExportLeavesTheEarlierFileAndNothingElse) {
    // A folder of its own, so that the final listing holds only the two files written here and
    // anything the export left behind would stand out.
    TempFolder outputs;
    const std::string target = outputs.write("out.xlsx", "earlier");
    OpenTable(outputs.write("long.dbf", LongTable()));
    // Says yes to replacing out.xlsx; otherwise the export would never begin.
    answers = {true};
    struct {
        bool shown = false;
        bool modal = false;
        QStringList liveButtons;
    } progress;
    QTimer poll;
    // The progress box appears while the click on OK is still being handled, so the test cannot
    // look for it in sequence. The timer fires whenever the export lets events through, and until
    // the box is up the active modal widget is the export dialog, for which the cast gives null.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        // Stopped first, so that the state is recorded and Cancel clicked only once.
        poll.stop();
        progress.shown = true;
        progress.modal = box->windowModality() == Qt::ApplicationModal;
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->isEnabled()) {
                progress.liveButtons << button->text();
            }
        }
        box->findChild<QPushButton*>()->click();
    });
    const Run run = Export([&](ExportForm& form) {
        form.excel->click();
        form.fileName->setText(QString::fromStdString(target));
        // Started just before OK, since the click does not return until the export has ended or
        // been cancelled.
        poll.start(10);
        form.ok->click();
    });
    poll.stop();
    ASSERT_TRUE(progress.shown);
    EXPECT_TRUE(progress.modal);
    EXPECT_EQ(progress.liveButtons, QStringList{"Cancel"});
    // Cancelling ends the export but not the dialog, and it is no error, so no message appears.
    EXPECT_TRUE(run.stayedOpen);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(ReadFileBytes(target) == "earlier") << "the earlier file was replaced";
    // A temporary file that the cancelled export failed to remove would show up here as a third
    // entry.
    EXPECT_EQ(FolderEntries(outputs.path()), (std::set<std::string>{"long.dbf", "out.xlsx"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tabulon::test
