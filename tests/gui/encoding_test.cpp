// View > Encoding and the code page on screen: the menu, the texts of the
// listing on display decoded anew at a choice, and the status message after
// table information.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "DesktopTest.h"
#include "TableBuilder.h"
#include "shell/CMainFrame.h"
#include "table/CodePage.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

// Drives the Encoding submenu and checks how the same table bytes read under different code pages.
// The tests write tables whose header byte, .cpg file or menu choice names a page, then compare
// headings, cells and the status bar with the text that page gives. The choice belongs to the view
// and outlasts a listing, so tests that need the automatic mode after another choice select it
// again. Table information is the command that reports the page in use, and its source, in the
// status bar.
constexpr unsigned kTable = 32773;
constexpr unsigned kData = 32775;

// "ИМЯ" and "Привет" in CP866.
const std::string kCyrillicHeading = "\x88\x8C\x9F";
const std::string kCyrillicText = "\x8F\xE0\xA8\xA2\xA5\xE2";

class EncodingTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // Compares the full label, so the ampersand that marks the shortcut letter has to be given as
    // well, as in "&Automatic".
    QAction* EncodingItem(const QString& text) const {
        for (QAction* action : Frame().EncodingMenu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << "no Encoding item " << text.toStdString();
        return nullptr;
    }

    // The header's language driver byte tells which code page the table was written in: the tests
    // here use 0x65 for CP866 and 0x00 for a table that names none. Heading and text are stored as
    // raw CP866 bytes whatever byte is passed.
    std::string WriteCyrillic(const std::string& fileName, std::uint8_t languageDriver) {
        return folder.write(fileName, TableBuilder()
                                          .languageDriver(languageDriver)
                                          .field(kCyrillicHeading, 'C', 6)
                                          .row({kCyrillicText})
                                          .bytes());
    }
};

TEST_F(EncodingTest, TheViewMenuEndsInAnEncodingSubmenuOfExclusiveChoices) {
    QMenu* viewMenu = Frame().menuBar()->actions()[2]->menu();
    QStringList items;
    for (QAction* action : viewMenu->actions()) {
        items << action->text();
    }
    EXPECT_EQ(items, (QStringList{"&Toolbar", "&Status Bar", "&Encoding"}));
    EXPECT_EQ(viewMenu->actions().last()->menu(), Frame().EncodingMenu());

    // The empty string stands for the separator after Automatic; it is also the one entry that
    // must not be checkable.
    QStringList expected{"&Automatic", ""};
    for (const CodePageInfo& codePage : KnownCodePages()) {
        expected << codePage.menuName;
    }
    QStringList choices;
    for (QAction* action : Frame().EncodingMenu()->actions()) {
        choices << action->text();
        EXPECT_EQ(action->isCheckable(), !action->isSeparator());
    }
    EXPECT_EQ(choices, expected);
    EXPECT_TRUE(EncodingItem("&Automatic")->isChecked());
    // A null code page is how the view expresses Automatic, where the table itself decides.
    EXPECT_EQ(View().ChosenCodePage(), nullptr);

    EncodingItem("CP866")->trigger();
    EXPECT_FALSE(EncodingItem("&Automatic")->isChecked());
    EXPECT_TRUE(EncodingItem("CP866")->isChecked());
    EXPECT_EQ(View().ChosenCodePage(), FindCodePage("CP866"));
}

TEST_F(EncodingTest, AChoiceDecodesTheListingOnDisplayAnewAndAutomaticGoesBack) {
    OpenTable(WriteCyrillic("cyrillic.dbf", 0x65));
    Trigger(kData);
    const QString heading = QString::fromUtf8("ИМЯ");
    const QString text = QString::fromUtf8("Привет");
    ASSERT_EQ(Headings(), (QStringList{"RecNo", heading}));
    ASSERT_EQ(Cell(0, 1), text);

    int changes = 0;
    // The count shows that the model announces the new texts itself, since no command is triggered
    // after the choice.
    QObject::connect(&Model(), &QAbstractItemModel::dataChanged, &View(), [&] { ++changes; });
    EncodingItem("Windows-1251")->trigger();
    EXPECT_GT(changes, 0);
    // The same bytes under another page: 0x88 is И in CP866 but € in Windows-1251, and 0x8F in the
    // cell turns from П into Џ.
    EXPECT_EQ(Headings(), (QStringList{"RecNo", QString::fromUtf8("€Њџ")}));
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8("ЏаЁўҐв"));

    // The grid still holds the table's bytes: decoded as their own code page
    // again, they are the same texts as before.
    EncodingItem("&Automatic")->trigger();
    EXPECT_EQ(Headings(), (QStringList{"RecNo", heading}));
    EXPECT_EQ(Cell(0, 1), text);
}

TEST_F(EncodingTest, AChoiceHoldsForTheNextListingsToo) {
    // The choice is made before any table is open and still wins over the 0x65 in the header of
    // the table opened next.
    EncodingItem("Windows-1251")->trigger();
    OpenTable(WriteCyrillic("cyrillic.dbf", 0x65));
    Trigger(kData);
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8("ЏаЁўҐв"));
}

TEST_F(EncodingTest, TableInformationNamesTheCodePageInUseInTheStatusBar) {
    struct Case {
        const char* name;
        std::uint8_t languageDriver;
        const char* cpgText;  // none: no .cpg file
        const char* chosen;   // none: Automatic
        const char* message;
    };
    // The cases show which source wins: the header counts over the default, a .cpg file over the
    // header, and the user's choice over both.
    const Case cases[] = {
        {"header", 0x65, nullptr, nullptr, "Code page 866 (from the table header)"},
        {".cpg file", 0x65, "ANSI 1251", nullptr, "Code page 1251 (from the .cpg file)"},
        {"chosen", 0x65, "ANSI 1251", "CP850", "Code page 850 (chosen in View > Encoding)"},
        {"default", 0x00, nullptr, nullptr, "Code page 1252 (default)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case keeps a .cpg file written for one table from being found
        // beside the next.
        const std::string stem = "table" + std::to_string(n++);
        if (c.cpgText) {
            folder.write(stem + ".cpg", c.cpgText);
        }
        // Set in every case, because CP850 from the third would otherwise still be in force in the
        // fourth.
        EncodingItem(c.chosen ? c.chosen : "&Automatic")->trigger();
        OpenTable(WriteCyrillic(stem + ".dbf", c.languageDriver));
        Frame().statusBar()->clearMessage();
        Trigger(kTable);
        EXPECT_EQ(Frame().statusBar()->currentMessage(), c.message);
    }
}

TEST_F(EncodingTest, AFailedTableInformationLeavesTheMessagePaneAlone) {
    OpenTable(folder.path() + "/missing.dbf");
    Trigger(kTable);
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "");
}

// A table that names no code page keeps Windows-1252 in the listings; after
// Table the status bar says which page its texts read as.
TEST_F(EncodingTest, TableInformationSuggestsThePageTheTextsReadAs) {
    EncodingItem("&Automatic")->trigger();
    TableBuilder builder;
    builder.languageDriver(0x00).field("CITY", 'C', 12);
    for (const char* city : {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
                             "\xD0\x9F\xD0\xB5\xD1\x80\xD0\xBC\xD1\x8C",
                             "\xD0\x9A\xD0\xB0\xD0\xB7\xD0\xB0\xD0\xBD\xD1\x8C"}) {
        // The names are written in UTF-8 above and stored as CP866 bytes, while the header byte
        // 0x00 gives no hint of that. Only the texts themselves can lead to the suggestion.
        builder.row({*EncodeFromUtf8(city, *FindCodePage("CP866"))});
    }
    OpenTable(folder.write("cities.dbf", builder.bytes()));
    Frame().statusBar()->clearMessage();
    Trigger(kTable);
    EXPECT_EQ(Frame().statusBar()->currentMessage(),
              "Code page 1252 (default); its texts read as code page 866 (View > Encoding)");
    Trigger(kData);
    // The listing runs from the last record up: Moscow last, in Windows-1252.
    EXPECT_TRUE(Cell(2, 1).startsWith(QString::fromUtf8("\xC5\x92\xC2\xAE\xC3\xA1\xC2\xAA\xC2\xA2")))
        << Cell(2, 1).toStdString();
}

}  // namespace
}  // namespace tabulon::test
