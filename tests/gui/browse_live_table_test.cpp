// A table that another program writes while the browse window shows it:
// records appended appear at the end with the position kept, records changed
// in place show afresh, a table cut short or replaced is read again with a
// bar saying so, a sort or filter in force says what it covers until
// refreshed, and the survey waits for the file to be still.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "ScreenReader.h"
#include "TableBuilder.h"
#include "WritingProgram.h"
#include "ZipBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/ColumnProfilePane.h"
#include "browse/qt/FilterBar.h"
#include "browse/qt/NoticeBar.h"
#include "browse/qt/RecordDetails.h"
#include "browse/qt/ValueChart.h"
#include "browse/qt/ValueChecklist.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseView;
using browse::BrowseWindow;

// The window looks every two seconds; a loaded machine is given more.
constexpr int kNoticed = 5000;

// What the status bar says of the records the table gained, beside its other
// panes, none of which it hides.
QString NewRecordsSaid(const BrowseWindow& window) {
    // The text is given only when neither pane was hidden, so a message that took the count's
    // place reads as empty here and fails the comparison in the tests.
    const auto* said = window.findChild<QLabel*>(QStringLiteral("newRecordsPane"));
    const auto* count = window.findChild<QLabel*>(QStringLiteral("countPane"));
    if (!said || !count || said->isHidden() || count->isHidden()) {
        return {};
    }
    return said->text();
}

// Records of N (N, 7) and NAME (C, 10): 18 bytes each.
std::string Record(int n, const std::string& name) {
    // The leading blank marks a record that is not deleted; the number is set right in 7 places
    // and the name left in 10, so 1 + 7 + 10 = 18. Record(2, "R2") is a blank, six blanks and "2",
    // then "R2" and eight blanks. The number may have at most 7 characters and the name at most
    // 10: past that the unsigned subtraction wraps to a huge length and the string throws.
    std::string number = std::to_string(n);
    number.insert(0, 7 - number.size(), ' ');
    return " " + number + name + std::string(10 - name.size(), ' ');
}

// Record n holds n and "P" followed by n, counted from 0, so the text of a cell tells which record
// it came from.
std::string Numbered(int count) {
    TableBuilder builder;
    builder.field("N", 'N', 7).field("NAME", 'C', 10);
    for (int record = 0; record < count; ++record) {
        builder.row({std::to_string(record), "P" + std::to_string(record)});
    }
    return builder.bytes();
}

// Each test opens one table through Browse, changes the file at path behind the window's back, and
// waits for the window to show it. Browse has to come first, since it sets the path that Append
// and the tests' own writing programs use.
class BrowseLiveTableTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // A failure is an EXPECT here, because ASSERT cannot be used in a function that returns a
    // value; the tests check the pointer themselves. Waiting for the first survey to end means
    // that a survey seen later belongs to the change under test.
    BrowseWindow* Browse(int records) {
        path = folder.write("live.dbf", Numbered(records));
        BrowseWindow* window = Frame().BrowseTable(QString::fromStdString(path));
        EXPECT_NE(window, nullptr);
        if (window) {
            window->show();
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->SurveyDone(); }, kNoticed));
        }
        return window;
    }

    // Row and column are the model's own. They match record and field numbers only while the table
    // is unsorted, unfiltered and short enough to have all its rows in the model.
    static QString Shown(BrowseWindow& window, int row, int column) {
        return window.Model().data(window.Model().index(row, column)).toString();
    }
    // Walks the positions rather than the model's rows, so the list holds the whole order in
    // force, including what is scrolled out of sight.
    static QList<int> Rows(BrowseWindow& window) {
        QList<int> records;
        for (std::int64_t position = 0; position < window.Model().PositionCount(); ++position) {
            records << static_cast<int>(window.Model().RecordOf(position));
        }
        return records;
    }
    // The filter bar's text, entered; true once its rows are shown.
    static bool FilterOn(BrowseWindow& window, const QString& text) {
        // Setting the text is followed by Return, which enters it. qWaitFor tests its condition
        // before it waits, so the result relies on the key press having begun the job by the time
        // it returns.
        window.Filter().TextBox()->setText(text);
        QTest::keyClick(window.Filter().TextBox(), Qt::Key_Return);
        return QTest::qWaitFor([&window] { return !window.Busy(); }, kNoticed);
    }
    // Appends records numbered from first on, counted, as a writing program does.
    void Append(int first, int count, const std::string& name = "NEW") const {
        // The numbers should go on from the table's last record: after Browse(300), Append(300, 3)
        // adds 300, 301 and 302.
        std::string records;
        for (int n = first; n < first + count; ++n) {
            records += Record(n, name);
        }
        const WritingProgram program(path);
        // The records go in before the count is raised. The other way round, a look between the
        // two writes would find a count that covers records not there yet.
        program.Append(records);
        program.RaiseCount(static_cast<std::uint32_t>(count));
    }

    // Where the live table lies. Tests that replace the table rename another file over this path,
    // so it stays valid throughout.
    std::string path;
};

TEST_F(BrowseLiveTableTest, RecordsAppendedAppearAtTheEndWithThePositionKept) {
    SetScreenReaderActive(true);
    BrowseWindow* window = Browse(300);
    ASSERT_NE(window, nullptr);
    // Checks the model at each change it announces and ends the program at the first breach of
    // Qt's rules.
    QAbstractItemModelTester tester(&window->Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    BrowseView& view = window->View();
    ASSERT_TRUE(view.GoToRecord(150));
    // Two steps with Shift stretch the selection from 150 to 152 and take the current record
    // along, which gives the test a start, an end and a current record to find unmoved.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    // Scrolled after the key presses, as those may scroll the view themselves. The value is read
    // back below instead of being taken as 140.
    view.RecordScrollBar()->setValue(140);
    const int scroll = view.RecordScrollBar()->value();
    // Made only now, so that it counts nothing from the opening of the table.
    QSignalSpy resets(&window->Model(), &QAbstractItemModel::modelReset);

    Append(300, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().RecordCount() == 303; }, kNoticed));
    EXPECT_EQ(NewRecordsSaid(*window), "3 new records");
    EXPECT_EQ(view.CurrentRecord(), 152);
    EXPECT_EQ(view.SelectionStart().position, 150);
    EXPECT_EQ(view.SelectionEnd().position, 152);
    EXPECT_EQ(view.RecordScrollBar()->value(), scroll);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(window->findChild<QLabel*>("countPane")->text(), "303 records");
    EXPECT_TRUE(window->ChangeBar().isHidden());
    // At the bottom the model's last row has to be the last appended record, headed 302 because
    // records count from 0.
    view.RecordScrollBar()->setValue(view.RecordScrollBar()->maximum());
    EXPECT_EQ(window->Model().headerData(window->Model().rowCount() - 1, Qt::Vertical).toString(),
              "302");
    SetScreenReaderActive(false);
}

// Fewer rows than the screen holds: the rows come as rows inserted, not as
// a reset of the model.
TEST_F(BrowseLiveTableTest, ARecordAppendedToAShortTableIsARowInserted) {
    BrowseWindow* window = Browse(3);
    ASSERT_NE(window, nullptr);
    QAbstractItemModelTester tester(&window->Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(window->View().GoToRecord(1));
    QSignalSpy resets(&window->Model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&window->Model(), &QAbstractItemModel::rowsInserted);
    Append(3, 1, "LAST");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().rowCount() == 4; }, kNoticed));
    EXPECT_EQ(NewRecordsSaid(*window), "1 new record");
    EXPECT_EQ(resets.count(), 0);
    // How many announcements the insertion is split into is left open; that there was one, and no
    // reset, is what matters.
    EXPECT_GE(inserted.count(), 1);
    EXPECT_EQ(Shown(*window, 3, 1), "LAST");
    EXPECT_EQ(window->View().CurrentRecord(), 1);
}

// A look when the window gains focus, before any timer or watcher has told.
TEST_F(BrowseLiveTableTest, ARecordChangedInPlaceShowsAfreshWhereItIs) {
    BrowseWindow* window = Browse(5);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->View().GoToRecord(2));
    EXPECT_TRUE(window->Details().Form()->toPlainText().contains("P2"));
    const WritingProgram program(path);
    // The new record has the same 18 bytes' length as the old, so neither the size of the file nor
    // its count of records gives the change away.
    program.Write(Record(2, "CHANGED"), program.RecordOffset(2));
    SetModifiedFromNow(path, 5);
    // sendEvent returns once the window has handled the event, so the expectations below need no
    // wait.
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activated);
    EXPECT_EQ(Shown(*window, 2, 1), "CHANGED");
    EXPECT_TRUE(window->Details().Form()->toPlainText().contains("CHANGED"));
    EXPECT_EQ(window->View().CurrentRecord(), 2);
    EXPECT_EQ(window->Model().RecordCount(), 5);
    EXPECT_TRUE(window->ChangeBar().isHidden());
}

TEST_F(BrowseLiveTableTest, ATableCutShortIsReadAgainWithABar) {
    BrowseWindow* window = Browse(10);
    ASSERT_NE(window, nullptr);
    // All ten names contain "P", so the filter leaves every row in place. That it was dropped
    // after the cut is therefore seen from the empty text box, not from the number of rows.
    ASSERT_TRUE(FilterOn(*window, "P"));
    ASSERT_TRUE(window->View().GoToRecord(3));
    const WritingProgram program(path);
    // Leaves records 0 to 4 whole and 7 of the 18 bytes of record 5. Only the whole ones count,
    // hence 5 records, and record 3 is still there to stay current.
    program.CutAt(program.RecordOffset(5) + 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().RecordCount() == 5; }, kNoticed));
    EXPECT_FALSE(window->ChangeBar().isHidden());
    EXPECT_EQ(window->ChangeBar().Text()->text(),
              "The table was cut short on disk and has been read again.");
    EXPECT_EQ(window->Filter().TextBox()->text(), "");
    EXPECT_EQ(window->Model().PositionCount(), 5);
    EXPECT_EQ(window->View().CurrentRecord(), 3);
    // Still a second, the survey finds the record cut.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->SurveyDone(); }, kNoticed));
    // The 7 bytes left of record 5 are what the survey has to report.
    EXPECT_FALSE(window->ProblemsBar().isHidden());
}

// The window lets go of the file renamed over: its descriptor is closed,
// and the watch is on the new file.
// A table replaced by one that names another code page shows its texts in
// that one, as a table opened afresh does.
TEST_F(BrowseLiveTableTest, ATableReplacedShowsItsTextsInTheCodePageItNames) {
    BrowseWindow* window = Browse(3);
    ASSERT_NE(window, nullptr);
    // "Мир" in code page 866.
    const std::string other =
        TableBuilder().languageDriver(0x65).field("NAME", 'C', 10).row({"\x8C\xA8\xE0"}).bytes();
    // The new table is written in full under another name and then renamed over the old, so the
    // window cannot catch it half written. Its single column, against two before, is the sign that
    // it has been read.
    std::filesystem::rename(folder.write("staged.dbf", other), path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().columnCount() == 1; }, kNoticed));
    EXPECT_EQ(Shown(*window, 0, 0), QStringLiteral("\u041C\u0438\u0440"));
    const auto* pane = window->findChild<QLabel*>(QStringLiteral("codePagePane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->text().contains("866")) << pane->text().toStdString();
    EXPECT_TRUE(window->EncodingMenu()->actions().front()->text().contains("CP866"))
        << window->EncodingMenu()->actions().front()->text().toStdString();
}

// The new table has other columns and fewer records, so nothing of the old view fits it: the
// current cell goes back to the first record and column, and the hidden column is shown again.
TEST_F(BrowseLiveTableTest, ATableReplacedIsReadAgainFromItsPath) {
    BrowseWindow* window = Browse(10);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->View().GoToRecord(7));
    window->View().GoToColumn(1);
    // Gives the old table a hidden column, without which the check for none hidden after the
    // replacement would prove nothing.
    window->OnColumnChosen(0, browse::ColumnChoice::Hide);
    const std::string other = TableBuilder()
                                  .field("CODE", 'C', 4)
                                  .field("N", 'N', 7)
                                  .field("NAME", 'C', 10)
                                  .row({"X", "0", "R0"})
                                  .row({"Y", "1", "R1"})
                                  .bytes();
    std::filesystem::rename(folder.write("staged.dbf", other), path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().columnCount() == 3; }, kNoticed));
    EXPECT_EQ(window->ChangeBar().Text()->text(),
              "The table was replaced on disk and has been read again.");
    EXPECT_EQ(window->Model().RecordCount(), 2);
    EXPECT_EQ(Shown(*window, 1, 2), "R1");
    EXPECT_EQ(window->View().CurrentRecord(), 0);
    EXPECT_EQ(window->View().Current().column, 0);
    EXPECT_EQ(window->View().horizontalHeader()->hiddenSectionCount(), 0);
    EXPECT_EQ(window->Identity(), records::IdentityOfPath(path));
    // Linux lists each open descriptor of the process as a link in /proc/self/fd, and adds "
    // (deleted)" to the target once the file has lost its name, as one renamed over has. Such
    // links point nowhere, and QDir::System is the filter that lists them.
    const auto holdsReplaced = [] {
        for (const QFileInfo& link : QDir("/proc/self/fd").entryInfoList(QDir::System)) {
            if (link.symLinkTarget().endsWith(" (deleted)") ||
                QFile::symLinkTarget(link.absoluteFilePath()).contains("(deleted)")) {
                return true;
            }
        }
        return false;
    };
    // Waited for, since the old file may be let go a little after the new one is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !holdsReplaced(); }, kNoticed));

    // Made after the rename, so it writes to the new file; that the record then appears shows that
    // the window follows this one too.
    const WritingProgram program(path);
    // This table's records are 22 bytes: the deletion mark, CODE in 4, N in 7 and NAME in 10. The
    // literal gives the mark and CODE, and substr(1) drops the mark that Record puts in front.
    program.Append(std::string(" Z   ") + Record(2, "R2").substr(1));
    program.RaiseCount(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().RecordCount() == 3; }, kNoticed));

    // Fewer columns than the current one's place.
    window->View().GoToColumn(2);
    std::filesystem::rename(
        folder.write("staged.dbf", TableBuilder().field("ONLY", 'C', 3).row({"one"}).bytes()),
        path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().columnCount() == 1; }, kNoticed));
    EXPECT_EQ(window->View().Current().column, 0);
    EXPECT_EQ(Shown(*window, 0, 0), "one");
}

TEST_F(BrowseLiveTableTest, ATableDeletedStaysShownUntilItComesBack) {
    BrowseWindow* window = Browse(4);
    ASSERT_NE(window, nullptr);
    // Takes away the name alone, with nothing put in its place, so the window has no table to read
    // again and keeps what it has.
    std::remove(path.c_str());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ChangeBar().isHidden(); }, kNoticed));
    EXPECT_EQ(window->ChangeBar().Text()->text(),
              "The table is no longer on disk; the records read before are still shown.");
    EXPECT_EQ(window->Model().RecordCount(), 4);
    EXPECT_EQ(Shown(*window, 3, 1), "P3");
    // The same name gives the same path, but it is a new file there, so the bar speaks of a
    // replacement and not of records appended.
    folder.write("live.dbf", Numbered(6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().RecordCount() == 6; }, kNoticed));
    EXPECT_EQ(window->ChangeBar().Text()->text(),
              "The table was replaced on disk and has been read again.");
}

TEST_F(BrowseLiveTableTest, ASortOrFilterInForceSaysWhatItCoversUntilRefreshed) {
    BrowseWindow* window = Browse(20);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(FilterOn(*window, "P1"));
    // "P1" is found anywhere in the name: in P1 itself and in P10 to P19, 11 records of 20.
    const QList<int> matches = {1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    ASSERT_EQ(Rows(*window), matches);

    // The new names would match the filter too. They are chosen so that rows left unchanged can
    // only mean the filter was not run again.
    Append(20, 2, "P1NEW");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->CoverageBar().isHidden(); }, kNoticed));
    EXPECT_EQ(window->CoverageBar().Text()->text(),
              "Filtered over the first 20 records; 2 new records since.");
    EXPECT_EQ(Rows(*window), matches);
    EXPECT_EQ(window->Model().RecordCount(), 22);
    // The bar counts from the 20 records the filter covered, so 2 and then 1 make 3, not 1.
    Append(22, 1, "P1NEW");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().RecordCount() == 23; }, kNoticed));
    EXPECT_EQ(window->CoverageBar().Text()->text(),
              "Filtered over the first 20 records; 3 new records since.");

    // Sorting orders the 11 rows the filter had found and does not read the newer records, so the
    // coverage stays at 20 although the table holds 23.
    window->SortBy(0, browse::RowOrder::Descending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy(); }, kNoticed));
    EXPECT_EQ(Rows(*window).size(), 11);
    EXPECT_EQ(window->CoverageBar().Text()->text(),
              "Filtered and sorted over the first 20 records; 3 new records since.");
    // Without the filter the rows are made again from the whole table, so all 23 records are there
    // and the sort's coverage starts afresh from 23.
    window->Filter().TextBox()->clear();
    QTest::keyClick(window->Filter().TextBox(), Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window->Busy() && Rows(*window).size() == 23; }, kNoticed));
    Append(23, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->CoverageBar().isHidden(); }, kNoticed));
    EXPECT_EQ(window->CoverageBar().Text()->text(),
              "Sorted over the first 23 records; 1 new record since.");
    // Record 23 has the highest number but is not in the order yet, so 22 still leads; after the
    // bar's button is clicked, 23 does.
    EXPECT_EQ(Rows(*window).front(), 22);
    window->CoverageBar().Action()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window->Busy() && Rows(*window).size() == 24; }, kNoticed));
    EXPECT_EQ(Rows(*window).front(), 23);
    EXPECT_TRUE(window->CoverageBar().isHidden());

    ASSERT_TRUE(FilterOn(*window, "P1NEW"));
    // Records 20, 21 and 22 have this name; 23 was appended with the default "NEW" and does not
    // match. The descending sort is still in force, hence the order.
    EXPECT_EQ(Rows(*window), (QList<int>{22, 21, 20}));
    Append(24, 1, "P1NEW");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->CoverageBar().isHidden(); }, kNoticed));
    EXPECT_EQ(window->CoverageBar().Text()->text(),
              "Filtered and sorted over the first 24 records; 1 new record since.");
    window->CoverageBar().Action()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window->Busy() && Rows(*window) == (QList<int>{24, 22, 21, 20});
        },
        kNoticed));
}

// The profile shown is made again of the table read again, and its values
// filter the new reading's rows.
TEST_F(BrowseLiveTableTest, TheColumnProfileIsOfTheTableAsItIsNow) {
    BrowseWindow* window = Browse(5);
    ASSERT_NE(window, nullptr);
    window->View().GoToColumn(1);
    window->ProfileDock().show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window->Profiling() && window->Profile().Figure("records") == "5"; },
        kNoticed));
    // Both records repeat a value already there, so "P0" now occurs three times, in records 0, 5
    // and 6, and every other name once. That puts it first in the chart.
    Append(5, 2, "P0");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window->Profiling() && window->Profile().Figure("records") == "7"; },
        kNoticed));
    browse::ValueChart& chart = window->Profile().Chart();
    // An ASSERT, because the next lines take the first bar.
    ASSERT_FALSE(chart.Bars().empty());
    EXPECT_EQ(chart.Bars()[0].label, "P0");
    // A click on a bar filters to its value. Finding 5 and 6 as well as 0 shows that the filter
    // runs over the records as they are now.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.BarRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window->Busy() && Rows(*window) == (QList<int>{0, 5, 6});
        },
        kNoticed));
}

// A dialog of the window's, with the column it was opened for, is answered
// over the table it began with; the table is read again after it.
TEST_F(BrowseLiveTableTest, TheTableIsNotReadAgainUnderADialog) {
    BrowseWindow* window = Browse(5);
    ASSERT_NE(window, nullptr);
    // Set up before the dialog is opened further down, since that call does not return until the
    // dialog has been answered.
    WhenModalShows([&](QWidget* modal) {
        auto* checklist = qobject_cast<browse::ValueChecklist*>(modal);
        ASSERT_NE(checklist, nullptr);
        Append(5, 2, "P1");
        // Longer than the time between two looks, so at least one falls due while the dialog is
        // open and must leave the table alone.
        QTest::qWait(BrowseWindow::kLookIntervalMs + 500);
        EXPECT_EQ(window->Model().RecordCount(), 5);
        checklist->CheckShown(false);
        for (int row = 0; row < checklist->List()->count(); ++row) {
            // The number in brackets is how many records have the value: one among the five the
            // dialog began with, though the file by now holds three.
            if (checklist->List()->item(row)->text() == "P1 (1)") {
                checklist->List()->item(row)->setCheckState(Qt::Checked);
            }
        }
        checklist->accept();
    });
    window->OnColumnChosen(1, browse::ColumnChoice::FilterToValues);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Model().RecordCount() == 7; }, kNoticed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy(); }, kNoticed));
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"NAME = P1"});
    // The answer applies to the five records of the dialog, where only record 1 has the name.
    // Records 5 and 6 join it when the bar's button is clicked.
    EXPECT_EQ(Rows(*window), (QList<int>{1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->CoverageBar().isHidden(); }, kNoticed));
    window->CoverageBar().Action()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window->Busy() && Rows(*window) == (QList<int>{1, 5, 6});
        },
        kNoticed));
}

// A table inside an archive is read from a copy that never changes.
TEST_F(BrowseLiveTableTest, OnlyATableReadFromItsOwnFileIsWatched) {
    BrowseWindow* plain = Browse(2);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->WatchesTable());
    const std::string archive = folder.path() + "/live.zip";
    // The same table as the plain one, so only where it is read from can make the difference.
    WriteZip(archive, {{"live.dbf", Numbered(2)}});
    BrowseWindow* copied = Frame().BrowseTable(QString::fromStdString(archive));
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->WatchesTable());
}

// A writing program leaves a record half written between its writes: no
// survey reports it while the file grows, and the one once it is still
// finds nothing.
TEST_F(BrowseLiveTableTest, TheSurveyWaitsForTheFileToBeStill) {
    using namespace std::chrono_literals;
    BrowseWindow* window = Browse(5);
    ASSERT_NE(window, nullptr);
    // Atomic, as the writer's thread sets it while the test's thread reads it.
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        const WritingProgram program(path);
        // Twenty rounds of 120 ms take at least 2.4 seconds, longer than the two seconds between
        // looks, so the window looks at least once while the file is being written.
        for (int n = 5; n < 25; ++n) {
            // The first 9 of 18 bytes, which is the mark, the number and one letter of the name,
            // placed right after the last counted record and left so for 80 ms.
            program.Write(Record(n, "HALF").substr(0, 9), program.RecordOffset(program.Count()));
            std::this_thread::sleep_for(80ms);
            program.Append(Record(n, "WHOLE"));
            program.RaiseCount(1);
            std::this_thread::sleep_for(40ms);
        }
        writing = false;
    });
    bool reported = false;
    // qWait keeps the window's events running, so its timers and watcher work while the other
    // thread writes. The bar is sampled every 20 ms and a single sighting is remembered, even if
    // the bar is hidden again later.
    while (writing) {
        QTest::qWait(20);
        reported = reported || !window->ProblemsBar().isHidden();
    }
    // Joined before the next ASSERT, which may leave the function: destroying a thread still
    // joinable ends the program.
    writer.join();
    EXPECT_FALSE(reported);
    // Both conditions are needed, since a survey of fewer records may already be done before the
    // last ones are read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->Model().RecordCount() == 25 && window->SurveyDone(); }, kNoticed));
    EXPECT_TRUE(window->ProblemsBar().isHidden());
}

}  // namespace
}  // namespace tabulon::test
