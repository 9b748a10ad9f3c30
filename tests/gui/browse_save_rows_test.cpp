// Save Rows As through its real dialog: a save dialog whose chosen type gives
// the extension and the format, unless the name typed has a type's own.

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "browse/qt/BrowseWindow.h"
#include "platform/FileDialog.h"
#include "platform/QuestionBox.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

// Saves the rows of a small table through a real QFileDialog and checks the name on disk, the
// format of the bytes and the message shown. SetUp takes the file dialog stub away, and SaveAs
// registers its answer with WhenModalShows before OnSaveRows opens the dialog. What the dialog
// looked like is kept in the fixture, where the test reads it once SaveAs returns.
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");
const QString kExcelFilter = QStringLiteral("Excel Files (*.xlsx)");

enum class Written { Csv, Workbook };

// An .xlsx workbook is a zip archive and begins with the four bytes compared here. Any other
// content, even none, counts as Csv.
Written KindOf(const std::string& bytes) {
    return bytes.rfind("PK\x03\x04", 0) == 0 ? Written::Workbook : Written::Csv;
}

class BrowseSaveRowsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        window =
            Frame().BrowseTable(QString::fromStdString(WritePeople("people.dbf", {"Ann", "Bob"})));
        ASSERT_NE(window, nullptr);
        platform::SetFileDialogStub(nullptr);
    }
    void TearDown() override {
        // A question stub may hold a reference to a local of the test that set it, so it is
        // removed before the next test can call it.
        platform::SetQuestionStub(nullptr);
        DesktopTest::TearDown();
    }

    // Answers the dialog as a user would: the type chosen, then the name
    // typed, then Save.
    void SaveAs(const QString& filter, const QString& typed) {
        WhenModalShows([this, filter, typed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            acceptMode = dialog->acceptMode();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            // The names typed have no folder, so the dialog is moved to the test folder first.
            dialog->setDirectory(QString::fromStdString(folder.path()));
            dialog->selectNameFilter(filter);
            dialog->selectFile(typed);
            QPushButton* save = nullptr;
            for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
                // The button is found by its role, not its text, because the text is one of the
                // things the test checks.
                if (dialog->findChild<QDialogButtonBox*>()->buttonRole(button) ==
                    QDialogButtonBox::AcceptRole) {
                    save = qobject_cast<QPushButton*>(button);
                }
            }
            ASSERT_NE(save, nullptr);
            acceptText = save->text();
            save->click();
        });
        window->OnSaveRows();
    }

    BrowseWindow* window = nullptr;
    // This and native start as the opposite of what the test expects, so a first dialog that was
    // never answered fails the checks.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QString acceptText;
    bool native = true;
};

TEST_F(BrowseSaveRowsTest, TheChosenTypeGivesTheExtensionAndTheFormatUnlessTheNameHasOne) {
    struct Case {
        const char* name;
        QString filter;
        const char* typed;
        const char* written;
        Written kind;
    };
    // The name's own extension wins over the filter: typed.csv stays CSV under Excel, and
    // LOUD.XLSX is a workbook under CSV with its capitals kept. An extension of neither type
    // counts as part of the name, so notes.txt becomes notes.txt.xlsx.
    const Case cases[] = {
        {"a bare name under Excel", kExcelFilter, "bare", "bare.xlsx", Written::Workbook},
        {"a bare name under CSV", kCsvFilter, "plain", "plain.csv", Written::Csv},
        {"a CSV name under Excel", kExcelFilter, "typed.csv", "typed.csv", Written::Csv},
        {"a workbook name in capitals under CSV", kCsvFilter, "LOUD.XLSX", "LOUD.XLSX",
         Written::Workbook},
        {"another extension under Excel", kExcelFilter, "notes.txt", "notes.txt.xlsx",
         Written::Workbook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        SaveAs(c.filter, c.typed);
        EXPECT_EQ(acceptMode, QFileDialog::AcceptSave);
        EXPECT_EQ(acceptText, "&Save");
        EXPECT_FALSE(native);
        const std::string written = folder.path() + "/" + c.written;
        EXPECT_EQ(KindOf(ReadFileBytes(written)), c.kind);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front(), "2 rows saved to " + QString::fromStdString(written) + ".");
    }
    // Nothing else was written: no file of the bare names as typed.
    QStringList files = QDir(QString::fromStdString(folder.path())).entryList(QDir::Files);
    // QStringList sorts by character code, capitals before small letters, which puts LOUD.XLSX
    // first whatever order the folder gave.
    files.sort();
    EXPECT_EQ(files, (QStringList{"LOUD.XLSX", "bare.xlsx", "notes.txt.xlsx", "people.dbf",
                                  "plain.csv", "typed.csv"}));
}

TEST_F(BrowseSaveRowsTest, TheQuestionBeforeReplacingNamesTheFileThatWouldBeReplaced) {
    // This first save makes rows.xlsx, so the second one meets an existing file.
    SaveAs(kExcelFilter, "rows");
    std::vector<QString> questions;
    platform::SetQuestionStub([&questions](const QString& text) {
        questions.push_back(text);
        // The answer is no, and the save then ends without a message.
        return false;
    });
    messages.clear();
    SaveAs(kExcelFilter, "rows");
    const QString path = QString::fromStdString(folder.path() + "/rows.xlsx");
    // Only "rows" was typed, yet the question names rows.xlsx: the extension is added before the
    // check for an existing file.
    EXPECT_EQ(questions, std::vector<QString>{"The file " + path +
                                              " already exists.\nDo you want to replace it?"});
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tabulon::test
