// The toolbar's Open: what it selects, what it leaves alone, its dialog, and
// the --table start-up option that does the same.

#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "platform/FileDialog.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

// Checks the ways a table gets selected: the Open command, the file dialog behind it and the
// start-up option. Selection is kept in g_strTablePath and shown in the path box, apart from the
// listing held by the model. Opening changes only the selection; a listing command such as 32775
// then reads the file and reports any failure. A stub answers for the file dialog and records each
// request, except where a test removes it to drive the real dialog.
constexpr unsigned kOpenTable = 32772;
constexpr unsigned kData = 32775;

class OpenTableTest : public DesktopTest {};

TEST_F(OpenTableTest, OpenSelectsTheChosenPathAndShowsItInThePathBox) {
    ASSERT_TRUE(Start());
    const std::string path = WritePeople("people.dbf", {"Ann"});
    OpenTable(path);
    EXPECT_EQ(g_strTablePath, path);
    EXPECT_EQ(Frame().PathBox()->text().toStdString(), path);
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].qtFilter, "dBase,FoxPro,xBase Files (*.dbf)");
    EXPECT_EQ(dialogRequests[0].mustExist, platform::FileMustExist::No);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OpenTableTest, CancelKeepsTheSelectionEmptyOrNot) {
    ASSERT_TRUE(Start());
    // Triggering the command without preparing a path, as OpenTable does, makes the stubbed dialog
    // end as cancelled.
    Trigger(kOpenTable);
    EXPECT_EQ(g_strTablePath, "");
    EXPECT_EQ(Frame().PathBox()->text(), "");

    const std::string path = WritePeople("people.dbf", {"Ann"});
    OpenTable(path);
    // Now a path is already selected, and cancelling must keep it instead of clearing it.
    Trigger(kOpenTable);
    EXPECT_EQ(g_strTablePath, path);
    EXPECT_EQ(Frame().PathBox()->text().toStdString(), path);
}

// Nothing is read at Open: names of files that do not exist, or without an
// extension, are taken as they are, and the listing on show stays.
TEST_F(OpenTableTest, OpenReadsNothingAndChangesNothingElse) {
    ASSERT_TRUE(Start());
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    Trigger(kData);
    const QString caption = Frame().windowTitle();
    messages.clear();

    const std::string missing = folder.path() + "/no such table";
    OpenTable(missing);
    EXPECT_EQ(g_strTablePath, missing);
    EXPECT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(Frame().windowTitle(), caption);
    EXPECT_TRUE(app->RecentFiles().isEmpty());
    EXPECT_TRUE(messages.empty());

    // The missing file is noticed only now, because the listing command is the first step that
    // tries to open it.
    Trigger(kData);
    EXPECT_EQ(messages, std::vector<QString>{"ERROR: File couldn't be opened."});
}

TEST_F(OpenTableTest, TextTypedIntoThePathBoxIsNeverRead) {
    ASSERT_TRUE(Start());
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    // The typed name belongs to a real file that is not a table. If the box were read, the listing
    // would not show the headings expected below.
    const std::string other = folder.write("other.dbf", "not a table");
    QLineEdit* box = Frame().PathBox();
    box->setFocus();
    // With everything selected, the first typed character replaces the old path instead of adding
    // to it.
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(other));
    ASSERT_EQ(box->text().toStdString(), other);

    Trigger(kData);
    EXPECT_EQ(Headings(), (QStringList{"RecNo", "NAME", "AGE"}));

    const std::string next = WritePeople("next.dbf", {});
    OpenTable(next);
    EXPECT_EQ(box->text().toStdString(), next);
}

TEST_F(OpenTableTest, TheDialogIsAnOpenDialogOnTheTableFilterThatTakesNewNames) {
    const std::unique_ptr<QFileDialog> dialog = platform::CreateOpenFileDialog(
        nullptr, "dBase,FoxPro,xBase Files (*.dbf)|*.dbf||", platform::FileMustExist::No);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // AnyFile lets the user enter a name that does not exist yet, which is how FileMustExist::No
    // reaches Qt.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"dBase,FoxPro,xBase Files (*.dbf)"});
    // A default suffix would alter a name typed without an extension, and such names are to be
    // taken unchanged.
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
}

TEST_F(OpenTableTest, TheRealDialogAcceptsTheNameOfAFileThatDoesNotExist) {
    platform::SetFileDialogStub(nullptr);
    const QString missing = QString::fromStdString(folder.path()) + "/new.dbf";
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(missing);
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::optional<QString> chosen = platform::ChooseFileToOpen(
        nullptr, "dBase,FoxPro,xBase Files (*.dbf)|*.dbf||", platform::FileMustExist::No);
    EXPECT_EQ(chosen, missing);
}

TEST_F(OpenTableTest, FrameworkFiltersBecomeQtFilters) {
    struct Case {
        const char* framework;
        const char* qt;
    };
    // The framework joins pairs of label and patterns with bars and ends with two. "Tables" shows
    // no patterns in its label, so they are added in brackets with the semicolon turned into a
    // space. "All Files (*.*)" already has them and stays as it is. Qt separates the resulting
    // filters with two semicolons.
    const Case cases[] = {
        {"dBase,FoxPro,xBase Files (*.dbf)|*.dbf||", "dBase,FoxPro,xBase Files (*.dbf)"},
        {"Tables|*.dbf;*.DBF|All Files (*.*)|*.*||", "Tables (*.dbf *.DBF);;All Files (*.*)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framework);
        EXPECT_EQ(platform::QtFilterFromFrameworkFilter(c.framework), c.qt);
    }
}

TEST_F(OpenTableTest, TableOptionSelectsAtStartUpAsOpenWouldAndListsNothing) {
    const std::string path = WritePeople("people.dbf", {"Ann"});
    // The option gets a path relative to the current directory, but the selection must come out as
    // the path that WritePeople returned.
    const QString relative = QDir::current().relativeFilePath(QString::fromStdString(path));
    ASSERT_TRUE(Start({"--table", relative}));
    EXPECT_EQ(g_strTablePath, path);
    EXPECT_EQ(Frame().PathBox()->text().toStdString(), path);
    EXPECT_EQ(Model().columnCount(), 0);
    EXPECT_TRUE(app->RecentFiles().isEmpty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Frame().windowTitle(), "Tabulon - ");

    Trigger(kData);
    EXPECT_EQ(Model().rowCount(), 1);
}

// As a desktop entry's "--table %f" gives it when started without a file.
TEST_F(OpenTableTest, ATableOptionWithoutAPathSelectsNothing) {
    ASSERT_TRUE(Start({"--table"}));
    EXPECT_EQ(g_strTablePath, "");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tabulon::test
