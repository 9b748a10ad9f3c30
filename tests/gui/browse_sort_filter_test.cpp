// Sorting on a heading click and filtering from the filter bar in the browse
// window: both read the whole table in the background, the window showing
// what it showed until they are done (a filter shows its matches as found).
// Saving the rows the window shows.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <fstream>
#include <sstream>

#include "DesktopTest.h"
#include "SparseTable.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/FilterBar.h"
#include "browse/qt/RecordDetails.h"
#include "platform/QuestionBox.h"
#include "records/RecordSort.h"
#include "shell/CMainFrame.h"
#include "table/CodePage.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

class BrowseSortFilterTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        TableBuilder builder;
        builder.field("NAME", 'C', 12).field("AMOUNT", 'N', 7, 2).field("BORN", 'D', 8);
        // Texts in Windows-1252, the table's code page: Zoë, élodie, ÉLODIE.
        builder.row({"Zo\xEB", "  10.50", "19700101"})
            .row({"\xE9lodie", "  -3.00", "20010203"})
            .deletedRow({"Adam", "   7.25", ""})
            .row({"Eve", "", "19991231"})
            .row({"\xC9LODIE", " 100.00", "19700101"});
        window =
            Frame().BrowseTable(QString::fromStdString(folder.write("t.dbf", builder.bytes())));
        ASSERT_NE(window, nullptr);
        window->show();
    }

    // The record numbers of the rows shown, in their order.
    QList<int> Shown() const {
        QList<int> records;
        for (std::int64_t position = 0; position < window->Model().PositionCount(); ++position) {
            records << static_cast<int>(window->Model().RecordOf(position));
        }
        return records;
    }

    void Click(int column) {
        window->OnHeadingClicked(column);
        QTRY_VERIFY(!window->Busy());
        QApplication::processEvents();
    }

    void Filter(const QString& text) {
        window->Filter().TextBox()->setText(text);
        QTest::keyClick(window->Filter().TextBox(), Qt::Key_Return);
        QTRY_VERIFY(!window->Busy());
        QApplication::processEvents();
    }

    QString CountPane() const {
        const QLabel* pane = window->statusBar()->findChild<QLabel*>(QStringLiteral("countPane"));
        return pane ? pane->text() : QString();
    }

    // The status bar's pane that names the current record.
    QString RecordPane() const {
        for (QLabel* pane : window->statusBar()->findChildren<QLabel*>()) {
            if (pane->text().startsWith("Record ") || pane->text() == "No records") {
                return pane->text();
            }
        }
        return QString();
    }

    // The current record as the view, the status bar and the detail pane
    // name it; -1 for each that names none or another.
    void ExpectCurrentRecordNamed(std::int64_t record) const {
        EXPECT_EQ(window->View().CurrentRecord(), record);
        const QRegularExpression named(QStringLiteral("^Record %1\\b").arg(record));
        EXPECT_TRUE(named.match(RecordPane()).hasMatch()) << RecordPane().toStdString();
        const QString details = window->Details().Form()->toPlainText();
        EXPECT_TRUE(named.match(details).hasMatch()) << details.toStdString();
    }

    BrowseWindow* window = nullptr;
};

TEST_F(BrowseSortFilterTest, HeadingClicksSortAscendingThenDescendingThenFileOrder) {
    Click(1);  // AMOUNT: the blank last in both directions
    EXPECT_EQ(Shown(), (QList<int>{1, 2, 0, 4, 3}));
    EXPECT_TRUE(window->View().horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(window->View().horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Each row still names its own record.
    EXPECT_EQ(window->Model().headerData(0, Qt::Vertical).toString(), "1");
    Click(1);
    EXPECT_EQ(Shown(), (QList<int>{4, 0, 2, 1, 3}));
    EXPECT_EQ(window->View().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    Click(1);
    EXPECT_EQ(Shown(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(window->View().horizontalHeader()->isSortIndicatorShown());
}

TEST_F(BrowseSortFilterTest, TextsSortByCollationWithEqualTextsInFileOrder) {
    Click(0);
    const QList<int> order = Shown();
    // Adam, then élodie and ÉLODIE (letters alike: accents and case only
    // after them), Eve, Zoë.
    ASSERT_EQ(order.size(), 5);
    EXPECT_EQ(order.first(), 2);
    EXPECT_EQ(order.last(), 0);
    EXPECT_EQ(order.indexOf(3), 3);
}

TEST_F(BrowseSortFilterTest, TheFilterKeepsMatchesInAnyCaseAndCountsThem) {
    Filter(QStringLiteral("élodie"));
    EXPECT_EQ(Shown(), (QList<int>{1, 4}));
    EXPECT_EQ(CountPane(), "2 of 5 records");
    window->Filter().IgnoreAccents()->setChecked(true);
    Filter(QStringLiteral("elodie"));
    EXPECT_EQ(Shown(), (QList<int>{1, 4}));
    // Sorting a filtered view sorts the matches.
    Click(1);
    EXPECT_EQ(Shown(), (QList<int>{1, 4}));
    Click(1);
    EXPECT_EQ(Shown(), (QList<int>{4, 1}));
    Filter(QString());
    EXPECT_EQ(CountPane(), "5 records");
    EXPECT_EQ(Shown().size(), 5);
}

TEST_F(BrowseSortFilterTest, DeletedRecordsCanBeLeftOutAndColumnsCompared) {
    window->Filter().ShowDeleted()->setChecked(false);
    QTRY_VERIFY(!window->Busy());
    QApplication::processEvents();
    EXPECT_EQ(Shown(), (QList<int>{0, 1, 3, 4}));
    window->Filter().ShowDeleted()->setChecked(true);
    QTRY_VERIFY(!window->Busy());
    window->Filter().ColumnChoice()->setCurrentIndex(2);  // AMOUNT
    const int greater = window->Filter().MatchChoice()->findText(">");
    ASSERT_GE(greater, 0);
    window->Filter().MatchChoice()->setCurrentIndex(greater);
    Filter(QStringLiteral("7.25"));
    EXPECT_EQ(Shown(), (QList<int>{0, 4}));
}

TEST_F(BrowseSortFilterTest, AStoppedSortLeavesNothingBehindAndTheNextOneHoldsTheView) {
    TableBuilder builder;
    builder.field("UP", 'N', 6).field("DOWN", 'N', 6);
    constexpr int kRecords = 50000;
    for (int record = 0; record < kRecords; ++record) {
        builder.row({std::to_string(record), std::to_string(kRecords - record)});
    }
    BrowseWindow* big =
        Frame().BrowseTable(QString::fromStdString(folder.write("big.dbf", builder.bytes())));
    ASSERT_NE(big, nullptr);
    big->OnHeadingClicked(0);
    big->OnStop();
    EXPECT_FALSE(big->Busy());
    big->OnHeadingClicked(1);
    QTRY_VERIFY(!big->Busy());
    QApplication::processEvents();
    // Sorted on DOWN, ascending: the last record first, whatever the stopped sort did.
    EXPECT_EQ(big->Model().RecordOf(0), kRecords - 1);
    EXPECT_EQ(big->Model().RecordOf(kRecords - 1), 0);
    EXPECT_EQ(big->View().horizontalHeader()->sortIndicatorSection(), 1);
}

TEST_F(BrowseSortFilterTest, AfterAFilterOrASortTheFirstRowIsTheCurrentRecord) {
    QTest::keyClick(&window->View(), Qt::Key_Down);
    Filter(QStringLiteral("élodie"));
    EXPECT_EQ(Shown(), (QList<int>{1, 4}));
    ExpectCurrentRecordNamed(1);
    EXPECT_EQ(window->View().SelectionStart().position, 0);
    Click(2);  // BORN: ÉLODIE's 1970 before élodie's 2001
    EXPECT_EQ(Shown(), (QList<int>{4, 1}));
    ExpectCurrentRecordNamed(4);
    QTest::keyClick(&window->View(), Qt::Key_Down);
    ExpectCurrentRecordNamed(1);
    // No filter: every record, sorted again, from the first.
    Filter(QString());
    EXPECT_EQ(Shown(), (QList<int>{0, 4, 3, 1, 2}));
    ExpectCurrentRecordNamed(0);
    // A filter that keeps nothing names no record.
    Filter(QStringLiteral("nobody"));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(window->View().CurrentRecord(), -1);
    EXPECT_EQ(RecordPane(), "No records");
}

// Rows replaced in place (another code page, every record again) keep the
// current record and the selection, by record, where they are still shown.
TEST_F(BrowseSortFilterTest, ReplacedRowsKeepTheCurrentRecordAndTheSelectionWhereShown) {
    QTest::keyClick(&window->View(), Qt::Key_Down);
    QTest::keyClick(&window->View(), Qt::Key_Down);
    QTest::keyClick(&window->View(), Qt::Key_Down, Qt::ShiftModifier);
    window->UseChosenCodePage(FindCodePage("Windows-1251"));
    ExpectCurrentRecordNamed(3);
    EXPECT_EQ(window->View().SelectionStart().position, 2);
    EXPECT_EQ(window->View().SelectionEnd().position, 3);

    Filter(QStringLiteral("Eve"));
    ExpectCurrentRecordNamed(3);
    Filter(QString());
    ExpectCurrentRecordNamed(3);
    EXPECT_EQ(window->View().Current().position, 3);
    // A record the rows no longer hold gives the first row.
    Filter(QStringLiteral("Zo"));
    ExpectCurrentRecordNamed(0);
}

// The rows of a saved CSV, its heading line left out.
int SavedRows(const std::string& csv) {
    std::ifstream in(csv, std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    return lines - 1;
}

// Esc drops what the sort or filter running would show: the view keeps what
// it showed, and the count and Save Rows say the same; a filter that showed
// its matches as it found them keeps them, said to be partial.
TEST_F(BrowseSortFilterTest, AfterAStopTheViewTheCountAndTheSavedRowsAgree) {
    enum class SortOnAmount { None, Shown, Running };
    struct Case {
        const char* name;
        SortOnAmount sort;  // when "e" is typed in the filter bar
        QList<int> shown;
        QString count;
        bool sortShown;
    };
    const Case cases[] = {
        {"Esc while a filter runs over a sorted view",
         SortOnAmount::Shown,
         {1, 2, 0, 4, 3},
         "5 records",
         true},
        {"Esc after a filter typed while the sort still ran",
         SortOnAmount::Running,
         {0, 1, 2, 3, 4},
         "5 records",
         false},
        {"Esc while a filter shows its matches as it finds them",
         SortOnAmount::None,
         {},
         "0 of 5 records (filter stopped)",
         false},
    };
    int saved = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Filter(QString());
        if (window->View().horizontalHeader()->isSortIndicatorShown()) {
            Click(1);
            Click(1);
        }
        if (test.sort == SortOnAmount::Shown) {
            Click(1);
        } else if (test.sort == SortOnAmount::Running) {
            window->OnHeadingClicked(1);
        }
        window->Filter().TextBox()->setText(QStringLiteral("e"));
        QTest::keyClick(window->Filter().TextBox(), Qt::Key_Return);
        window->OnStop();
        EXPECT_FALSE(window->Busy());
        // What the stopped jobs still had on its way is dropped.
        QApplication::processEvents();
        EXPECT_EQ(Shown(), test.shown);
        EXPECT_EQ(CountPane(), test.count);
        EXPECT_EQ(window->View().horizontalHeader()->isSortIndicatorShown(), test.sortShown);
        const std::string csv = folder.path() + "/saved" + std::to_string(++saved) + ".csv";
        dialogAnswers.push_back(QString::fromStdString(csv));
        window->OnSaveRows();
        EXPECT_EQ(SavedRows(csv), test.shown.size());
    }
}

// A heading click on more records than the memory can sort says so in the
// status bar, and the window goes on in file order.
TEST_F(BrowseSortFilterTest, ASortTheMemoryCannotHoldIsSaidInTheStatusBar) {
    if (records::SortCanHold(kMostRecords, false)) {
        GTEST_SKIP() << "this machine's memory could sort every record a header counts";
    }
    const std::string path = WriteSparseTableOfMostRecords(folder);
    ASSERT_FALSE(path.empty());
    BrowseWindow* huge = Frame().BrowseTable(QString::fromStdString(path));
    ASSERT_NE(huge, nullptr);
    const QLabel* progress = huge->statusBar()->findChild<QLabel*>(QStringLiteral("jobPane"));
    ASSERT_NE(progress, nullptr);
    huge->OnHeadingClicked(0);
    QTRY_COMPARE(progress->text(), QStringLiteral("Not enough memory to sort the table's records"));
    EXPECT_FALSE(huge->View().horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(huge->Model().RecordOf(1), 1);
    huge->close();
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(BrowseSortFilterTest, SaveRowsWritesTheRowsShownInTheirOrderAndColumns) {
    Filter(QStringLiteral("e"));  // Zoë, élodie, Eve, ÉLODIE
    Click(1);                     // by AMOUNT: élodie, Zoë, ÉLODIE, Eve (blank last)
    window->View().horizontalHeader()->moveSection(1, 0);  // AMOUNT first on screen
    const std::string csv = folder.path() + "/rows.csv";
    dialogAnswers.push_back(QString::fromStdString(csv));
    window->OnSaveRows();
    EXPECT_EQ(FileText(csv),
              "\xEF\xBB\xBF"
              "deleted,AMOUNT,NAME,BORN\r\n"
              ",-3.00,\xC3\xA9lodie,2001-02-03\r\n"
              ",100.00,\xC3\x89LODIE,1970-01-01\r\n"
              ",,Eve,1999-12-31\r\n");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "3 rows saved to " + QString::fromStdString(csv) + ".");

    // An existing file is replaced only when the user says so.
    std::vector<QString> questions;
    platform::SetQuestionStub([&questions](const QString& text) {
        questions.push_back(text);
        return false;
    });
    Filter(QString());
    dialogAnswers.push_back(QString::fromStdString(csv));
    window->OnSaveRows();
    platform::SetQuestionStub(nullptr);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_NE(FileText(csv).find("Eve"), std::string::npos);
    EXPECT_EQ(FileText(csv).find("Adam"), std::string::npos);

    // A file that cannot be made says so, and nothing is left behind.
    messages.clear();
    dialogAnswers.push_back(QString::fromStdString(folder.path() + "/missing/rows.xlsx"));
    window->OnSaveRows();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages.front().isEmpty());
}

}  // namespace
}  // namespace tabulon::test
