// The browse window's own View > Encoding: which code page a window shows
// its table in, that the main window's choice stays the main window's, and
// that a choice made in a window holds for its table for the session.

#include <unistd.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include "DesktopTest.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseWindow.h"
#include "shell/CMainFrame.h"
#include "table/CodePage.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

// Bytes that read differently in each code page below.
const std::string kBytes = "\x80\xE0";
const QString kAs1252 = QString::fromUtf8("\xE2\x82\xAC\xC3\xA0");  // "€à"
const QString kAsLatin1 = QString::fromUtf8("\xC2\x80\xC3\xA0");    // U+0080 "à"
const QString kAs866 = QString::fromUtf8("\xD0\x90\xD1\x80");       // "Ар"
const QString kAs1251 = QString::fromUtf8("\xD0\x82\xD0\xB0");      // "Ђа"

class BrowseEncodingTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // A table of one text; a .cpg file beside it when cpgText is given.
    std::string WriteTable(const std::string& stem, std::uint8_t languageDriver,
                           const char* cpgText = nullptr) {
        if (cpgText) {
            folder.write(stem + ".cpg", cpgText);
        }
        return folder.write(
            stem + ".dbf",
            TableBuilder().languageDriver(languageDriver).field("A", 'C', 2).row({kBytes}).bytes());
    }

    BrowseWindow& Browse(const std::string& path) {
        BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(path));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    static QString Shown(BrowseWindow& window) {
        return window.Model().data(window.Model().index(0, 0)).toString();
    }

    static QString CodePagePane(BrowseWindow& window) {
        for (QLabel* pane : window.statusBar()->findChildren<QLabel*>()) {
            if (pane->text().startsWith(QLatin1String("Code page"))) {
                return pane->text();
            }
        }
        return QString();
    }

    static QString CheckedChoice(BrowseWindow& window) {
        for (QAction* action : window.EncodingMenu()->actions()) {
            if (action->isChecked()) {
                return action->text();
            }
        }
        return QString();
    }

    static void CloseAndDelete(BrowseWindow& window) {
        window.close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void Choose(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no Encoding item " << text.toStdString();
    }
};

TEST_F(BrowseEncodingTest, TheMenuOffersTheTablesOwnThenEveryCodePageOfTheMainWindow) {
    BrowseWindow& window = Browse(WriteTable("t", 0x65));
    QStringList expected{"&Table's Own (CP866)", ""};
    for (const CodePageInfo& codePage : KnownCodePages()) {
        expected << codePage.menuName;
    }
    QStringList choices;
    for (QAction* action : window.EncodingMenu()->actions()) {
        choices << action->text();
        EXPECT_EQ(action->isCheckable(), !action->isSeparator());
    }
    EXPECT_EQ(choices, expected);
    EXPECT_EQ(CheckedChoice(window), "&Table's Own (CP866)");
    // It sits in the window's View menu.
    EXPECT_TRUE(window.EncodingMenu()->menuAction()->isVisible());
    EXPECT_EQ(window.EncodingMenu()->title(), "&Encoding");
}

TEST_F(BrowseEncodingTest, AWindowShowsItsChoiceElseTheTablesOwnElseWindows1252) {
    struct Case {
        const char* name;
        std::uint8_t languageDriver;
        const char* cpgText;  // none: no .cpg file
        const char* chosen;   // none: the table's own
        QString shown;
        const char* pane;
        const char* checked;
    };
    const Case cases[] = {
        {"the .cpg file before the header", 0x65, "ISO-8859-1", nullptr, kAsLatin1,
         "Code page ISO-8859-1 (from the .cpg file)", "&Table's Own (ISO-8859-1)"},
        {"the header", 0x65, nullptr, nullptr, kAs866, "Code page 866 (from the table header)",
         "&Table's Own (CP866)"},
        {"neither", 0x00, nullptr, nullptr, kAs1252, "Code page 1252 (default)",
         "&Table's Own (Windows-1252)"},
        {"a choice before both", 0x65, "ISO-8859-1", "Windows-1251", kAs1251,
         "Code page 1251 (chosen in View > Encoding)", "Windows-1251"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseWindow& window =
            Browse(WriteTable("t" + std::to_string(n++), c.languageDriver, c.cpgText));
        if (c.chosen) {
            Choose(*window.EncodingMenu(), c.chosen);
        }
        EXPECT_EQ(Shown(window), c.shown);
        EXPECT_EQ(CodePagePane(window), c.pane);
        EXPECT_EQ(CheckedChoice(window), c.checked);
    }
}

TEST_F(BrowseEncodingTest, TheMainWindowsChoiceGovernsTheMainWindowOnly) {
    BrowseWindow& before = Browse(WriteTable("before", 0x65, "ISO-8859-1"));
    Choose(*Frame().EncodingMenu(), "Windows-1251");
    BrowseWindow& after = Browse(WriteTable("after", 0x65));
    EXPECT_EQ(View().ChosenCodePage(), FindCodePage("Windows-1251"));
    EXPECT_EQ(Shown(before), kAsLatin1);
    EXPECT_EQ(CodePagePane(before), "Code page ISO-8859-1 (from the .cpg file)");
    EXPECT_EQ(Shown(after), kAs866);
    EXPECT_EQ(CodePagePane(after), "Code page 866 (from the table header)");

    // Nor does a window's choice reach the main window or another window.
    Choose(*after.EncodingMenu(), "CP850");
    EXPECT_EQ(View().ChosenCodePage(), FindCodePage("Windows-1251"));
    EXPECT_EQ(Shown(before), kAsLatin1);
}

TEST_F(BrowseEncodingTest, AChoiceHoldsForItsTableWhenItIsBrowsedAgainInTheSession) {
    const std::string table = WriteTable("t", 0x65);
    const std::string link = folder.path() + "/link.dbf";
    ASSERT_EQ(::symlink(table.c_str(), link.c_str()), 0);
    const std::string other = WriteTable("other", 0x65);

    BrowseWindow* window = &Browse(table);
    Choose(*window->EncodingMenu(), "Windows-1251");
    CloseAndDelete(*window);

    // The same file under another name keeps the choice; another table does not.
    window = &Browse(link);
    EXPECT_EQ(Shown(*window), kAs1251);
    EXPECT_EQ(CheckedChoice(*window), "Windows-1251");
    EXPECT_EQ(CodePagePane(*window), "Code page 1251 (chosen in View > Encoding)");
    EXPECT_EQ(Shown(Browse(other)), kAs866);

    // Going back to the table's own is kept too.
    Choose(*window->EncodingMenu(), "&Table's Own (CP866)");
    EXPECT_EQ(Shown(*window), kAs866);
    CloseAndDelete(*window);
    window = &Browse(table);
    EXPECT_EQ(Shown(*window), kAs866);
    EXPECT_EQ(CheckedChoice(*window), "&Table's Own (CP866)");
}

// A table that names no code page, in CP866: the window shows it in the
// page its texts read best in and says so, and its bar offers the next
// readings, each one click from being shown.
TEST_F(BrowseEncodingTest, ATableThatNamesNoCodePageShowsInTheOneItsTextsTell) {
    const QString cities[] = {QString::fromUtf8("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"),   // Moscow
                              QString::fromUtf8("\xD0\x9F\xD0\xB5\xD1\x80\xD0\xBC\xD1\x8C"),           // Perm
                              QString::fromUtf8("\xD0\x9A\xD0\xB0\xD0\xB7\xD0\xB0\xD0\xBD\xD1\x8C")};  // Kazan
    TableBuilder builder;
    builder.languageDriver(0x00).field("CITY", 'C', 12);
    for (const QString& city : cities) {
        builder.row({*EncodeFromUtf8(city.toStdString(), *FindCodePage("CP866"))});
    }
    BrowseWindow& window = Browse(folder.write("cities.dbf", builder.bytes()));
    EXPECT_EQ(Shown(window), cities[0]);
    EXPECT_EQ(CodePagePane(window), "Code page 866 (guessed from the texts)");
    EXPECT_EQ(CheckedChoice(window), "&Guessed From the Texts (CP866)");

    auto* bar = window.findChild<QFrame*>(QStringLiteral("codePageBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->accessibleName(), "Code page suggestions");
    const QList<QPushButton*> readings = bar->findChildren<QPushButton*>();
    ASSERT_FALSE(readings.empty());
    QPushButton* next = readings.front();
    EXPECT_TRUE(next->accessibleName().startsWith(QLatin1String("Code page ")));
    const QString label = next->accessibleName().mid(10);
    next->click();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(CodePagePane(window), "Code page " + label + " (chosen in View > Encoding)");
    EXPECT_NE(Shown(window), cities[0]);
    Choose(*window.EncodingMenu(), "&Guessed From the Texts (CP866)");
    EXPECT_EQ(Shown(window), cities[0]);
}

// Two bytes tell no code page with confidence: the default stands, and the
// bar offers the readings.
TEST_F(BrowseEncodingTest, ASampleTooSmallToTellLeavesTheDefault) {
    BrowseWindow& window = Browse(WriteTable("small", 0x00));
    EXPECT_EQ(Shown(window), kAs1252);
    EXPECT_EQ(CodePagePane(window), "Code page 1252 (default)");
    auto* bar = window.findChild<QFrame*>(QStringLiteral("codePageBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->findChildren<QPushButton*>().empty());
}

}  // namespace
}  // namespace tabulon::test
