// The Table, Column and Data buttons on the real main frame: what the grid
// shows through the model, every message, the wait cursor and the header.

#include <QApplication>
#include <QColor>
#include <QHeaderView>

#include "DesktopTest.h"
#include "TableBuilder.h"
#include "platform/MessageBox.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

// Triggers the three listing commands on the running main frame and reads the outcome back from
// the model, the header, the recorded messages and the override cursor. A test usually writes a
// small table into the temporary folder, selects it with OpenTable and then triggers a command,
// since the listing is loaded by the command and not by the opening. Messages pile up across
// commands, so tests that run several clear them in between. Two tests install a message recorder
// of their own to look at the program's state at the very moment a message appears.
constexpr unsigned kTable = 32773;
constexpr unsigned kColumn = 32774;
constexpr unsigned kData = 32775;

class DisplayCommandsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }
};

TEST_F(DisplayCommandsTest, EachCommandBeforeAnyOpenSaysNoTableIsSelected) {
    for (unsigned id : {kTable, kColumn, kData}) {
        SCOPED_TRACE(id);
        messages.clear();
        Trigger(id);
        // Comparing the whole list also proves that the message comes once and that no sorting
        // hint follows it.
        EXPECT_EQ(messages, std::vector<QString>{kNoTableMessage});
        EXPECT_EQ(Model().columnCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(DisplayCommandsTest, DataListsRecordsLastFirstWithTheirColumnsAndTheHint) {
    OpenTable(WritePeople("people.dbf", {"Ann", "Bob", "Cy"}));
    Trigger(kData);

    EXPECT_EQ(Headings(), (QStringList{"RecNo", "NAME", "AGE"}));
    EXPECT_EQ(ColumnTexts(0), (QStringList{"    2", "    1", "    0"}));
    EXPECT_EQ(ColumnTexts(1).first(), QString("Cy").leftJustified(20));
    EXPECT_EQ(Cell(2, 2), "42 ");
    const QHeaderView* header = View().horizontalHeader();
    // The widths come to ten per character: RecNo labels have 5 characters and get 50, NAME has 20
    // and gets 200, AGE has 3 and gets 30.
    EXPECT_EQ(header->sectionSize(0), 50);
    EXPECT_EQ(header->sectionSize(1), 200);
    EXPECT_EQ(header->sectionSize(2), 30);
    EXPECT_EQ(messages, std::vector<QString>{kSortHint});
}

TEST_F(DisplayCommandsTest, TheHintShowsAsThreeLines) {
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    Trigger(kColumn);
    ASSERT_EQ(messages.size(), 1u);
    const QStringList lines = messages[0].split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("accending"));
    EXPECT_TRUE(lines[1].endsWith("Drag"));
    EXPECT_EQ(lines[2], "one column header, and drop it on other column header.");
}

TEST_F(DisplayCommandsTest, ColumnDefinitionsListTheFieldsInFileOrder) {
    // The table has no records at all; its column definitions are listed all the same.
    OpenTable(WritePeople("people.dbf", {}));
    Trigger(kColumn);
    EXPECT_EQ(Headings(),
              (QStringList{"No", "Column Name", "Column Type", "Column Length", "Precision"}));
    EXPECT_EQ(ColumnTexts(0), (QStringList{"   1", "   2"}));
    EXPECT_EQ(ColumnTexts(1), (QStringList{"NAME", "AGE"}));
    // Lengths are right-aligned to two places, so 3 becomes " 3", just as the numbers in the first
    // column are padded to four.
    EXPECT_EQ(ColumnTexts(3), (QStringList{"20", " 3"}));
    EXPECT_EQ(messages, std::vector<QString>{kSortHint});
}

TEST_F(DisplayCommandsTest, TableInformationShowsOneRowAndNoHint) {
    OpenTable(WritePeople("people.dbf", {"Ann", "Bob"}));
    Trigger(kTable);
    EXPECT_EQ(Headings(), (QStringList{"dBase Version", "Date Created", "Total Records",
                                       "Total Columns", "Record Length"}));
    ASSERT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), "3");
    EXPECT_EQ(Cell(0, 1), "17/5/2024");
    EXPECT_EQ(Cell(0, 2), "2");
    EXPECT_EQ(Cell(0, 3), "2");
    EXPECT_TRUE(messages.empty());
}

// A failed load shows its one message and leaves the previous listing.
TEST_F(DisplayCommandsTest, LoadFailuresShowTheirMessageAndKeepTheListing) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // A dBASE header takes 32 bytes and each column descriptor another 32. Cutting at 20 therefore
    // ends inside the header, and cutting at 40 ends 8 bytes into the first descriptor, which
    // gives each its own message.
    const Case cases[] = {
        {"version refused", TableBuilder().version(0x8B).field("A", 'C', 1).bytes(),
         "The version of dBASE may not be compatable."},
        {"header cut short", TableBuilder().field("A", 'C', 1).truncatedAt(20).bytes(),
         "Unexpected end of database file.\n"},
        {"descriptors cut short", TableBuilder().field("A", 'C', 1).truncatedAt(40).bytes(),
         "ERROR: Unexpected end of file (Column definations)."},
    };
    const std::string good = WritePeople("people.dbf", {"Ann"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case first puts the good listing back on display, so the headings checked at the
        // end can only be the ones that outlived the failed load.
        OpenTable(good);
        Trigger(kData);
        messages.clear();
        OpenTable(folder.write("bad.dbf", c.bytes));
        Trigger(kData);
        EXPECT_EQ(messages, std::vector<QString>{c.message});
        EXPECT_EQ(Headings(), (QStringList{"RecNo", "NAME", "AGE"}));
        // The wait cursor has to be taken off on the failure path too.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(DisplayCommandsTest, AFileThatCannotBeOpenedIsReported) {
    OpenTable(folder.path() + "/missing.dbf");
    Trigger(kData);
    EXPECT_EQ(messages, std::vector<QString>{"ERROR: File couldn't be opened."});
}

TEST_F(DisplayCommandsTest, MessagesOfACommandShowUnderTheWaitCursorWhichEndsWithIt) {
    std::vector<bool> waiting;
    // The cursor is sampled inside the recorder because it is gone again by the time Trigger
    // returns.
    platform::SetMessageRecorder([&waiting](const QString&) {
        const QCursor* cursor = QApplication::overrideCursor();
        waiting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
    });
    Trigger(kData);
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    Trigger(kData);
    // One entry per command: the refusal, as no table is selected yet, and then the sorting hint
    // of the successful listing.
    EXPECT_EQ(waiting, (std::vector<bool>{true, true}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DisplayCommandsTest, HeadersCannotMoveWhileAListingIsBuiltAndCanAfterIt) {
    OpenTable(WritePeople("people.dbf", {"Ann", "Bob"}));
    std::vector<bool> movableWhileFilling;
    // rowsInserted fires in the middle of the filling, which gives a look at the header at a time
    // the test could not otherwise reach.
    QObject::connect(&Model(), &QAbstractItemModel::rowsInserted, &View(), [&] {
        movableWhileFilling.push_back(View().horizontalHeader()->sectionsMovable());
    });
    bool movableAtHint = false;
    platform::SetMessageRecorder(
        [&](const QString&) { movableAtHint = View().horizontalHeader()->sectionsMovable(); });

    Trigger(kData);

    // Two records mean two insertions, each seen with the header locked. The hint comes after the
    // lock is lifted, so the user can drag columns as soon as it invites him to.
    EXPECT_EQ(movableWhileFilling, (std::vector<bool>{false, false}));
    EXPECT_TRUE(movableAtHint);
    EXPECT_TRUE(View().horizontalHeader()->sectionsMovable());
}

TEST_F(DisplayCommandsTest, TheViewShowsTheGridsStyle) {
    // Before the first listing there is nothing to reorder, and the header starts out locked.
    EXPECT_FALSE(View().horizontalHeader()->sectionsMovable());
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    Trigger(kData);
    EXPECT_TRUE(View().showGrid());
    EXPECT_EQ(View().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(Model().data(Model().index(0, 1), Qt::BackgroundRole).value<QColor>(),
              QColor(0xFF, 0xFF, 0xCC));
    EXPECT_TRUE(View().verticalHeader()->isHidden());
    EXPECT_FALSE(View().horizontalHeader()->isHidden());
}

TEST_F(DisplayCommandsTest, ColumnsDraggedIntoAnotherOrderAreInDefinedOrderAfterTheNextListing) {
    OpenTable(WritePeople("people.dbf", {"Ann"}));
    Trigger(kData);
    QHeaderView* header = View().horizontalHeader();
    // Puts AGE in front, so the visual order becomes logical columns 2, 0, 1 and every column is
    // out of place before the next listing.
    header->moveSection(2, 0);
    ASSERT_EQ(header->visualIndex(2), 0);

    for (unsigned id : {kData, kColumn}) {
        SCOPED_TRACE(id);
        Trigger(id);
        for (int column = 0; column < header->count(); ++column) {
            EXPECT_EQ(header->visualIndex(column), column);
        }
        // Disturbs the order again, so the next command in the loop also has something to put
        // right.
        header->moveSection(1, 0);
    }
}

TEST_F(DisplayCommandsTest, CellBytesShowAsWindows1252) {
    OpenTable(folder.write("accents.dbf", TableBuilder()
                                              .field("TEXT", 'C', 4)
                                              .row({"\xE9\x80\x93"
                                                    "a"})
                                              .bytes()));
    Trigger(kData);
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8("é€“a"));
}

}  // namespace
}  // namespace tabulon::test
