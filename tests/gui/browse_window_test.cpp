// The browse window on the real main frame: how it opens (Table > Browse,
// --browse, a drop), what it shows of tables of every layout, the detail
// pane, deleted records, the session's code page, Go to Record, copying, and
// Qt's model rules while it scrolls.

#include <QAccessible>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "CliRun.h"
#include "Corpus.h"
#include "DesktopTest.h"
#include "MemoFileBuilder.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/DroppedTables.h"
#include "browse/qt/RecordDetails.h"
#include "shell/CMainFrame.h"
#include "table/TablePath.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

// The command id these tests pass to Trigger for Table > Browse.
constexpr unsigned kBrowse = 32781;

// What the model puts before the record number in a deleted record's row heading: U+2715 and a
// space, so deleted record 1 is headed by the mark and then "1".
const QString kDeletedMark = QStringLiteral("\u2715 ");

// Each test begins with the program already started without arguments. One that needs a command
// line has to reset app and call Start again itself.
class BrowseWindowTest : public DesktopTest {
protected:
    // A failed ASSERT here is fatal, so GoogleTest does not run the test's body and Frame() is not
    // used on a program that did not start.
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // Null stands for no window as well as for several, so one ASSERT_NE against nullptr catches
    // both a table that did not open and one opened twice.
    BrowseWindow* OnlyWindow() const {
        const QList<BrowseWindow*> windows = Frame().BrowseWindows();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }

    // The row is the model's, not a record number: row 0 is the record at the top of the view,
    // whatever its number. Once the view has scrolled, go through RowOf to find a record's row. A
    // cell without a value and an empty text both come back as an empty string.
    static QString Shown(BrowseWindow& window, int row, int column) {
        return window.Model().data(window.Model().index(row, column)).toString();
    }
    // The record number as text, after kDeletedMark when the record is deleted. Only a heading
    // without the mark can be turned straight into a number with toInt.
    static QString RowHeading(BrowseWindow& window, int row) {
        return window.Model().headerData(row, Qt::Vertical).toString();
    }

    // Record i holds i in N and "P" followed by i in NAME, so a cell's text tells which record it
    // came from: record 4321 reads "4321" and "P4321". The numbers have to stay within the seven
    // digits of N.
    std::string WriteNumbered(const std::string& name, int count) {
        TableBuilder builder;
        builder.field("N", 'N', 7).field("NAME", 'C', 10);
        for (int record = 0; record < count; ++record) {
            builder.row({std::to_string(record), "P" + std::to_string(record)});
        }
        return folder.write(name, builder.bytes());
    }
};

TEST_F(BrowseWindowTest, TableBrowseOpensTheSelectedTableOncePerTable) {
    // No table is selected yet, so the command gives its message and opens no window.
    Trigger(kBrowse);
    EXPECT_EQ(messages, std::vector<QString>{kNoTableMessage});
    EXPECT_TRUE(Frame().BrowseWindows().isEmpty());

    const std::string people = WritePeople("people.dbf", {"Ann", "Bob"});
    OpenTable(people);
    // Text that is merely put into the path box selects nothing: the window must open on the table
    // opened before, as the TablePath check below shows.
    Frame().PathBox()->setText(QStringLiteral("/not/what/is/browsed.dbf"));
    Trigger(kBrowse);
    // The second trigger for the same table must find the window that is already open. If it
    // opened another, OnlyWindow would return null.
    Trigger(kBrowse);
    BrowseWindow* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TablePath(), people);
    EXPECT_EQ(window->windowTitle(), "Browse - people.dbf");
    EXPECT_EQ(window->accessibleName(), "Browse - people.dbf");
    EXPECT_EQ(window->View().accessibleName(), "Records");
    EXPECT_EQ(window->DetailsDock().accessibleName(), "Record details");
    EXPECT_EQ(window->ProblemsBar().accessibleName(), "Table problems");
    EXPECT_EQ(window->statusBar()->accessibleName(), "Browse status");
    EXPECT_EQ(Shown(*window, 1, 0), "Bob");
    // A column heading's tool tip gives the field as name, type and width; AGE is numeric and
    // three wide.
    EXPECT_EQ(window->Model().headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "AGE: N(3)");

    OpenTable(WritePeople("other.dbf", {"Cy"}));
    Trigger(kBrowse);
    EXPECT_EQ(Frame().BrowseWindows().size(), 2);
    // Each keeps reading its own table, whatever the main window lists.
    Trigger(32775);
    EXPECT_EQ(Shown(*window, 0, 0), "Ann");
    // Closing the main window takes the browse windows along. Either outcome passes, windows gone
    // from the list or still listed but hidden, and the isEmpty check comes first because
    // constFirst must not be called on an empty list.
    Frame().close();
    QApplication::processEvents();
    EXPECT_TRUE(Frame().BrowseWindows().isEmpty() ||
                !Frame().BrowseWindows().constFirst()->isVisible());
}

TEST_F(BrowseWindowTest, BrowseOptionSelectsTheTableAndBrowsesIt) {
    const std::string people = WritePeople("people.dbf", {"Ann"});
    // Ends the program that SetUp started without arguments, so that the next Start can run with
    // the option.
    app.reset();
    ASSERT_TRUE(Start({QStringLiteral("--browse"), QString::fromStdString(people)}));
    EXPECT_EQ(g_strTablePath, people);
    EXPECT_EQ(Frame().PathBox()->text().toStdString(), people);
    ASSERT_NE(OnlyWindow(), nullptr);
    EXPECT_EQ(Shown(*OnlyWindow(), 0, 0), "Ann");
}

// Drags the files onto a window as a file manager would: in, then dropped.
void DropFiles(QWidget& window, const QStringList& paths) {
    // Both events hold only a pointer to this object, so it has to live until the drop is handled.
    // sendEvent delivers at once, which makes a local variable enough.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // A window that refuses the drag would not be sent a drop either. The ASSERT leaves only this
    // function, so the calling test goes on, though it is marked as failed.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

// The text file lies between the two tables to show that a file which is no table is passed over
// without stopping those after it. The second name ends in capitals, so the ending must be matched
// in either case.
TEST_F(BrowseWindowTest, DroppedTablesAreEachOpenedAndBrowsed) {
    const std::string first = WritePeople("first.dbf", {"Ann"});
    const std::string second = WritePeople("second.DBF", {"Bob"});
    DropFiles(Frame(), {QString::fromStdString(first),
                        QString::fromStdString(folder.write("notes.txt", "not a table")),
                        QString::fromStdString(second)});
    ASSERT_EQ(Frame().BrowseWindows().size(), 2);
    // The tables are opened in the order they were dropped, which leaves the last one selected.
    EXPECT_EQ(g_strTablePath, second);

    // A drop on a browse window opens the same way.
    DropFiles(*Frame().BrowseWindows().constFirst(),
              {QString::fromStdString(WritePeople("third.dbf", {"Cy"}))});
    EXPECT_EQ(Frame().BrowseWindows().size(), 3);
    // A compressed table or an archive is a table too; a text file is not.
    QMimeData data;
    // The test creates none of these files, so the choice has to come from the endings of their
    // names.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/d/births.DBC")),
                  QUrl::fromLocalFile(QStringLiteral("/d/tables.zip")),
                  QUrl::fromLocalFile(QStringLiteral("/d/notes.txt"))});
    EXPECT_EQ(browse::DroppedTables(data),
              (QStringList{QStringLiteral("/d/births.DBC"), QStringLiteral("/d/tables.zip")}));
}

// The cell text the window shows for a value as records prints it.
QString ShownFormOf(const QJsonValue& value, char type) {
    // Numbers fall to the default and give an empty string. The caller compares them by value and
    // does not use this result for them.
    switch (value.type()) {
        case QJsonValue::Null: return QString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("\u2713") : QStringLiteral("\u2717");
        case QJsonValue::Object: {
            const QJsonObject object = value.toObject();
            // Binary data is shown by its size alone, counted after decoding: the base64 text
            // "AAEC" is three bytes and gives "(binary, 3 bytes)".
            if (object.contains(QStringLiteral("base64"))) {
                return QStringLiteral("(binary, %1 bytes)")
                    .arg(QByteArray::fromBase64(
                             object[QStringLiteral("base64")].toString().toLatin1())
                             .size());
            }
            // For a value that could not be read, records prints an object with the text under
            // this key, and the cell shows that text unchanged.
            return object[QStringLiteral("unreadable")].toString();
        }
        case QJsonValue::String: {
            QString text = value.toString();
            if (type == 'T' || type == '@') {
                // The first 19 characters reach to the seconds, so 2024-05-17T08:30:00.250 becomes
                // 2024-05-17 08:30:00.
                return text.left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
            }
            if (type == 'M') {
                bool more = false;
                // The first line ends at a carriage return or a line feed, whichever comes first.
                const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
                if (end >= 0) {
                    // Line breaks alone do not count as more text: "one\r\n" is shown as "one",
                    // while "one\r\ntwo" is shown as "one" with an ellipsis.
                    more = text.mid(end).contains(QRegularExpression(QStringLiteral("[^\r\n]")));
                    text = text.left(end);
                }
                // Of a long line, the cell shows the first 300 characters.
                const QList<uint> characters = text.toUcs4();
                // Counted in whole code points rather than QString's UTF-16 units, so a character
                // outside the basic plane counts once and is not cut in half.
                if (characters.size() > 300) {
                    text = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()),
                                             300);
                    more = true;
                }
                text += more ? QStringLiteral("\u2026") : QString();
            }
            return text;
        }
        default: return QString();
    }
}

// The code page the status bar says the window guessed, if it did.
const CodePageInfo* GuessedCodePage(BrowseWindow& window) {
    const QString guessed = QStringLiteral(" (guessed from the texts)");
    for (QLabel* pane : window.statusBar()->findChildren<QLabel*>()) {
        const QString text = pane->text();
        if (text.startsWith(QLatin1String("Code page ")) && text.endsWith(guessed)) {
            // Takes off the 10 characters of "Code page " and the closing remark. "Code page 1251
            // (guessed from the texts)" has 39 characters, the remark 25 of them, which leaves the
            // 4 of "1251".
            const QString label = text.mid(10, text.size() - 10 - guessed.size());
            for (const CodePageInfo& page : KnownCodePages()) {
                if (label == QLatin1String(page.label)) {
                    return &page;
                }
            }
        }
    }
    // Also reached when a guess is shown whose label matches no known code page; the caller then
    // runs records without --encoding.
    return nullptr;
}

// The command line's records output is the reference here. Each table is read both ways, and the
// headings and cells of its first records, 20 at most, are compared.
TEST_F(BrowseWindowTest, CorpusTablesShowTheValuesRecordsGives) {
    const std::vector<CorpusTable> tables = CorpusTables();
    if (tables.empty()) {
        GTEST_SKIP() << "no corpus here";
    }
    for (const CorpusTable& table : tables) {
        SCOPED_TRACE(table.name);
        BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table.path));
        std::vector<std::string> arguments{"records", "--count", "20", table.path};
        // A table that names no code page shows in the one its texts tell,
        // where they tell it with confidence.
        if (const CodePageInfo* guessed = window ? GuessedCodePage(*window) : nullptr) {
            // Given the guessed code page, records decodes the texts as the window did. Without
            // it, the two could differ in every letter outside ASCII.
            arguments.insert(arguments.end(), {"--encoding", guessed->menuName});
        }
        const CliResult records = RunCli(arguments);
        if (records.status != 0) {
            // What records refuses, the window must refuse too, so BrowseTable has to have
            // returned null.
            EXPECT_EQ(window, nullptr);  // dBase II, which neither reads
            continue;
        }
        ASSERT_NE(window, nullptr);
        // The output is one JSON object a line: the first describes the columns, each later one is
        // a record. Row r of the window is therefore compared with line r + 1, and the empty piece
        // after the last line feed is skipped below.
        const QList<QByteArray> lines = QByteArray::fromStdString(records.out).split('\n');
        const QJsonArray columns =
            QJsonDocument::fromJson(lines[0]).object()[QStringLiteral("columns")].toArray();
        ASSERT_EQ(window->Model().columnCount(), columns.size());
        // Ends at whichever runs out first, the printed records or the rows the model holds, since
        // a small window may hold fewer than 20.
        for (int row = 0; row + 1 < lines.size() && row < window->Model().rowCount(); ++row) {
            if (lines[row + 1].isEmpty()) {
                continue;
            }
            const QJsonObject record = QJsonDocument::fromJson(lines[row + 1]).object();
            const QJsonArray values = record[QStringLiteral("values")].toArray();
            EXPECT_EQ(RowHeading(*window, row),
                      (record[QStringLiteral("deleted")].toBool() ? kDeletedMark : QString()) +
                          QString::number(record[QStringLiteral("recno")].toInt()));
            for (int column = 0; column < values.size(); ++column) {
                const char type =
                    columns[column].toObject()[QStringLiteral("type")].toString().toLatin1().at(0);
                const QString expected = ShownFormOf(values[column], type);
                // A number is shown as its text: compare its value.
                if (values[column].isDouble()) {
                    // The cell may write a number differently from JSON, such as 7.50 for 7.5, so
                    // the texts themselves are not compared.
                    EXPECT_DOUBLE_EQ(Shown(*window, row, column).toDouble(),
                                     values[column].toDouble())
                        << row << "," << column;
                } else {
                    EXPECT_EQ(Shown(*window, row, column), expected) << row << "," << column;
                }
            }
        }
        window->close();
    }
}

TEST_F(BrowseWindowTest, TheDetailPaneShowsTheCurrentRecordWithItsMemoWhole) {
    const std::string samples = TABULON_SAMPLES;
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(samples + "/customers.dbf"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->DetailsDock().isVisible());
    // Nothing has been selected yet: the pane shows record 0 as soon as the window opens.
    const QString pane = window->Details().Form()->toPlainText();
    EXPECT_TRUE(pane.contains("Record 0")) << pane.toStdString();
    EXPECT_TRUE(pane.contains("Wants the catalogue in print.")) << pane.toStdString();
    EXPECT_TRUE(pane.contains("BALANCE")) << pane.toStdString();
    window->Details().ShowBytes()->setChecked(true);
    EXPECT_TRUE(window->Details().Form()->toPlainText().contains("31 30 30 30"));  // "1000"
    // Moving to another record must refill the pane without any further call.
    window->View().GoToRecord(1);
    EXPECT_TRUE(window->Details().Form()->toPlainText().contains("Record 1"));
}

// A screen reader reads the form a line for each field, its cells apart by
// commas, with none of the document's frame marks between them.
TEST_F(BrowseWindowTest, AScreenReaderReadsTheDetailPaneLineByLine) {
    const std::string table =
        folder.write("t.dbf", TableBuilder()
                                  .field("CODE", 'C', 4)
                                  .field("N", 'N', 3)
                                  .row({"AB", "  7"})
                                  .row({"CD", " 12"})
                                  .bytes());
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table));
    ASSERT_NE(window, nullptr);
    // Qt owns the interface it returns, so the test does not delete it. The same text interface is
    // used again below after the form has changed, and must then give the new text.
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window->Details().Form());
    ASSERT_NE(form, nullptr);
    QAccessibleTextInterface* text = form->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(form->text(QAccessible::Name), QStringLiteral("Record details form"));
    EXPECT_TRUE(form->state().readOnly);
    const QString record0 = QStringLiteral("Record 0\nCODE, C(4), AB\nN, N(3), 7");
    EXPECT_EQ(text->text(0, text->characterCount()), record0);
    // "Record 0" and its line feed take up offsets 0 to 8, so the field's name stands at 9 to 12;
    // the end offset 13 is not included.
    EXPECT_EQ(text->text(9, 13), QStringLiteral("CODE"));
    int start = 0;
    int end = 0;
    // Offset 10 is the O of CODE. The whole line around it is returned, with its line feed.
    EXPECT_EQ(text->textAtOffset(10, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("CODE, C(4), AB\n"));
    window->Details().ShowBytes()->setChecked(true);
    // An end of -1 reads to the end of the text. The bytes are those stored in the field, padding
    // included: "AB" in a field of four is 41 42 20 20, and "  7" is 20 20 37.
    EXPECT_EQ(text->text(0, -1), QStringLiteral("Record 0\nCODE, C(4), AB\n41 42 20 20\nN, N(3), 7\n"
                                                "20 20 37"));
    window->View().GoToRecord(1);
    EXPECT_TRUE(text->text(0, -1).startsWith(QStringLiteral("Record 1\nCODE, C(4), CD\n")));
}

// A value of many characters without a space gets places to wrap, which take
// a long run's layout from seconds to milliseconds; what the form gives to
// copy and to read is the value as it is.
TEST_F(BrowseWindowTest, ALongUnbrokenValueWrapsYetCopiesAndReadsWhole) {
    // 120 + 1 + 129 characters fill the field's 250 exactly, so no padding follows. The byte E9 is
    // a letter outside ASCII, which has to come through copying and reading as well.
    const std::string key = std::string(120, 'k') + "\xE9" + std::string(129, 'k');
    const std::string table =
        folder.write("t.dbf", TableBuilder().field("KEY", 'C', 250).row({key}).bytes());
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table));
    ASSERT_NE(window, nullptr);
    const QString value = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
    QTextBrowser& form = *window->Details().Form();
    // U+200B is the zero-width space, the place to wrap. The form puts two of them into these 250
    // characters; the copied text must have none.
    EXPECT_EQ(form.toPlainText().count(QChar(0x200B)), 2);
    form.selectAll();
    form.copy();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(value) && !copied.contains(QChar(0x200B))) << copied.toStdString();
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(&form)->textInterface();
    EXPECT_TRUE(text->text(0, -1).endsWith(QStringLiteral("KEY, C(250), ") + value));
}

// A long memo shows its start: 300 characters of its first line in its cell,
// 64 KiB in the detail pane, each saying that it goes on.
TEST_F(BrowseWindowTest, ALongMemoShowsItsStart) {
    // The memo grows to 204800 bytes without a line break, so its first line is the whole memo and
    // both the cell and the pane must cut it by length. It is plain ASCII, so bytes and characters
    // count the same.
    std::string text = "start";
    while (text.size() < (200 << 10)) {
        text += " word";
    }
    MemoFileBuilder memo(MemoFileBuilder::Form::FoxPro, 64);
    // The number under which the memo file keeps the text. The record refers to the memo by this
    // number, set to the right in the ten places of its field: "8" would get nine spaces before
    // it.
    const std::string digits = std::to_string(memo.memo(text));
    // The memo file needs the table's name with the ending .fpt, in the same folder, as FoxPro
    // tables keep their memos.
    folder.write("t.fpt", memo.bytes());
    const std::string table =
        folder.write("t.dbf", TableBuilder()
                                  .version(0xF5)
                                  .field("NOTE", 'M', 10)
                                  .row({std::string(10 - digits.size(), ' ') + digits})
                                  .bytes());
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table));
    ASSERT_NE(window, nullptr);
    // The first 300 characters are "start" and 59 times " word", so the cut falls after a whole
    // word and the ellipsis follows directly.
    EXPECT_EQ(window->Model().data(window->Model().index(0, 0)).toString(),
              QString::fromStdString(text.substr(0, 300)) + QStringLiteral("\u2026"));
    const QString pane = window->Details().Form()->toPlainText();
    EXPECT_TRUE(pane.contains(QString::fromStdString(text.substr(0, 64 << 10)) +
                              QStringLiteral("\u2026 (the memo goes on: its first 64 KiB are "
                                             "shown)")))
        << pane.right(200).toStdString();
    // One character more, the w of the next word, must not be there. This shows that the pane
    // stops at 65536 characters exactly.
    EXPECT_FALSE(pane.contains(QString::fromStdString(text.substr(0, (64 << 10) + 1))));
}

TEST_F(BrowseWindowTest, DeletedRecordsAreMarkedStruckThroughAndCounted) {
    const std::string table = folder.write(
        "t.dbf", TableBuilder().field("A", 'C', 3).row({"one"}).deletedRow({"two"}).bytes());
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RowHeading(*window, 0), "0");
    EXPECT_EQ(RowHeading(*window, 1), kDeletedMark + "1");
    // A record that is not deleted gets no font from the model, so the view draws it in its own.
    EXPECT_FALSE(window->Model().data(window->Model().index(0, 0), Qt::FontRole).isValid());
    EXPECT_TRUE(
        window->Model().data(window->Model().index(1, 0), Qt::FontRole).value<QFont>().strikeOut());
    // The deleted records are counted by the survey, which goes on after the window opens.
    // QTRY_VERIFY runs the event loop while it waits, so the survey can finish and the status bar
    // can be filled.
    QTRY_VERIFY(window->SurveyDone());
    QStringList panes;
    for (QLabel* pane : window->statusBar()->findChildren<QLabel*>()) {
        // Hidden panes are still children of the status bar and could hold text the user does not
        // see.
        if (!pane->isHidden()) {
            panes << pane->text();
        }
    }
    EXPECT_TRUE(panes.contains("1 deleted")) << panes.join('|').toStdString();
    EXPECT_TRUE(panes.contains("2 records"));
}

TEST_F(BrowseWindowTest, ADamagedTableIsShownWithWhatIsWrongWithIt) {
    const std::string table = folder.write(
        "t.dbf",
        TableBuilder().field("A", 'C', 3).row({"one"}).row({"two"}).withRecordCount(5).bytes());
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table));
    ASSERT_NE(window, nullptr);
    // A child widget counts as visible only when its window is shown too, so without this the
    // check of the problems bar below would fail.
    window->show();
    // The count comes from the records the file really holds, not from the 5 in its header.
    EXPECT_EQ(window->Model().PositionCount(), 2);
    EXPECT_EQ(Shown(*window, 1, 0), "two");
    QTRY_VERIFY(window->SurveyDone());
    EXPECT_TRUE(window->ProblemsBar().isVisible());
    QLabel* text = window->ProblemsBar().findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains("The header says 5 records; the file holds 2."))
        << text->text().toStdString();
    // Drops whatever was said before, so that the one message counted below is the one from
    // OnShowProblems.
    messages.clear();
    window->OnShowProblems();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().contains("record-count: The header says 5 records"))
        << messages.front().toStdString();

    // A sound table has no bar.
    BrowseWindow* sound =
        Frame().BrowseTable(QString::fromStdString(WritePeople("p.dbf", {"Ann"})));
    ASSERT_NE(sound, nullptr);
    sound->show();
    // The bar's absence means something only after the survey, which could still have found a
    // problem.
    QTRY_VERIFY(sound->SurveyDone());
    EXPECT_FALSE(sound->ProblemsBar().isVisible());
}

TEST_F(BrowseWindowTest, ViewEncodingAppliesToTheWindowAtOnce) {
    // "Петр" in Windows-1251 bytes, which Windows-1252 reads as "Ïåòð".
    const std::string table = folder.write(
        "t.dbf",
        TableBuilder().field("A", 'C', 4).languageDriver(0).row({"\xCF\xE5\xF2\xF0"}).bytes());
    // The table names no code page (language driver 0), and its one short word does not lead to
    // another one either: the first check expects the reading as Windows-1252.
    BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(table));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Shown(*window, 0, 0), QString::fromUtf8("\xC3\x8F\xC3\xA5\xC3\xB2\xC3\xB0"));
    // Should the menu have no entry with this text, nothing is triggered and the next check fails,
    // since the cell still shows the old reading.
    for (QAction* action : window->EncodingMenu()->actions()) {
        if (action->text() == "Windows-1251") {
            action->trigger();
        }
    }
    // The same four bytes, now read as Cyrillic. The cell is asked for again from the same window,
    // with no reopening.
    EXPECT_EQ(Shown(*window, 0, 0), QString::fromUtf8("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80"));
    QStringList panes;
    for (QLabel* pane : window->statusBar()->findChildren<QLabel*>()) {
        panes << pane->text();
    }
    EXPECT_TRUE(panes.contains("Code page 1251 (chosen in View > Encoding)"))
        << panes.join('|').toStdString();
}

TEST_F(BrowseWindowTest, GoToRecordBringsAnyRecordIntoViewAndCopyTakesTheSelection) {
    BrowseWindow* window =
        Frame().BrowseTable(QString::fromStdString(WriteNumbered("n.dbf", 5000)));
    ASSERT_NE(window, nullptr);
    window->show();
    window->View().GoToRecord(4321);
    EXPECT_EQ(window->View().CurrentRecord(), 4321);
    // The model holds only the rows around the view, so a record has to be turned into its present
    // row. A negative result means that the record is not among them.
    const int row = window->Model().RowOf(4321);
    ASSERT_GE(row, 0);
    EXPECT_EQ(RowHeading(*window, row), "4321");
    EXPECT_EQ(Shown(*window, row, 1), "P4321");

    // From N of record 4321, the two keys stretch the selection by one record and one column to
    // two by two cells. The copy has a tab between cells and a line feed after each record, the
    // last one included.
    QTest::keyClick(&window->View(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&window->View(), Qt::Key_Right, Qt::ShiftModifier);
    window->OnCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "4321\tP4321\n4322\tP4322\n");

    // The last of 5000 records is 4999, as the numbers start at 0. Going there must also bring it
    // among the model's rows.
    QTest::keyClick(&window->View(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->View().CurrentRecord(), 4999);
    EXPECT_GE(window->Model().RowOf(4999), 0);
    QTest::keyClick(&window->View(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(window->View().CurrentRecord(), 0);
    EXPECT_EQ(window->Model().Top(), 0);
}

TEST_F(BrowseWindowTest, TheModelKeepsQtsRulesWhileTheWindowScrolls) {
    BrowseWindow* window =
        Frame().BrowseTable(QString::fromStdString(WriteNumbered("n.dbf", 3000)));
    ASSERT_NE(window, nullptr);
    window->show();
    // Watches the model's signals for as long as it lives, so it is made before the first scroll.
    // In Fatal mode a broken rule ends the whole test program, not just this test.
    QAbstractItemModelTester tester(&window->Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QScrollBar* scrollBar = window->View().RecordScrollBar();
    // The scroll bar's value is the record at the top of the view. Its maximum stays below 3000 by
    // about the rows that fit, so fewer than 100 may fit here.
    EXPECT_GT(scrollBar->maximum(), 2900);
    for (int top : {1500, 2999, 0, 77}) {
        scrollBar->setValue(top);
        // 2999 lies beyond the maximum if more than one row fits, and the scroll bar then stops at
        // its maximum, hence the std::min. No record is deleted, so each heading is a plain
        // number.
        EXPECT_EQ(RowHeading(*window, 0).toInt(), std::min(top, scrollBar->maximum()));
    }
    QTest::keyClick(&window->View(), Qt::Key_PageDown);
    // First half the height, then three times that, so the model has to drop rows and then add
    // more than it had at first. The events are processed after each step so that the view takes
    // in the new size before the next one.
    window->resize(window->width(), window->height() / 2);
    QApplication::processEvents();
    window->resize(window->width(), window->height() * 3);
    QApplication::processEvents();
    // After all this the model must still hold some rows, and never more than the table has
    // records.
    EXPECT_LE(window->Model().rowCount(), 3000);
    EXPECT_GT(window->Model().rowCount(), 0);
}

}  // namespace
}  // namespace tabulon::test
