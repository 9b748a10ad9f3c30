// A click on a column header of the real view: the sort and its turns per
// column, the logical column after a drag, and the selection moving with its
// rows.

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>

#include "DesktopTest.h"
#include "TableBuilder.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

constexpr unsigned kColumn = 32774;
constexpr unsigned kData = 32775;

constexpr int kRecNo = 0;
constexpr int kName = 1;
constexpr int kAge = 2;

class ColumnSortTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // Records 0 Bob 30, 1 Ann 25, 2 Cy 41; a data listing shows 2, 1, 0.
    std::string WriteTable(const std::string& fileName) {
        return folder.write(fileName, TableBuilder()
                                          .field("NAME", 'C', 5)
                                          .field("AGE", 'N', 3)
                                          .row({"Bob", "30"})
                                          .row({"Ann", "25"})
                                          .row({"Cy", "41"})
                                          .bytes());
    }

    void ListData(const std::string& path) {
        OpenTable(path);
        Trigger(kData);
    }

    // A mouse click on the header of the column with this logical index,
    // wherever it has been dragged to.
    void ClickHeader(int column) {
        QHeaderView* header = View().horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The rows from the top as their record numbers.
    QStringList Records() const {
        QStringList records;
        for (const QString& label : ColumnTexts(kRecNo)) {
            records << label.trimmed();
        }
        return records;
    }
};

TEST_F(ColumnSortTest, EachColumnSortsAscendingThenDescendingInItsOwnTurn) {
    struct Click {
        int column;
        QStringList records;
    };
    const Click clicks[] = {
        {kName, {"1", "0", "2"}},   // Ann Bob Cy
        {kName, {"2", "0", "1"}},   // Cy Bob Ann
        {kName, {"1", "0", "2"}},   // ascending again
        {kAge, {"1", "0", "2"}},    // 25 30 41: the age column's first click
        {kRecNo, {"0", "1", "2"}},  // labels of equal width sort as numbers
        {kAge, {"2", "0", "1"}},    // 41 30 25
    };
    ListData(WriteTable("people.dbf"));
    messages.clear();
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.column);
        ClickHeader(click.column);
        EXPECT_EQ(Records(), click.records);
    }
    EXPECT_EQ(Cell(0, kName), "Cy   ");
    EXPECT_EQ(Cell(0, kAge), "41 ");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ColumnSortTest, TurnsSurviveANewListingAndAnotherTable) {
    const std::string path = WriteTable("people.dbf");
    ListData(path);
    ClickHeader(kName);
    ASSERT_EQ(Records(), (QStringList{"1", "0", "2"}));

    ListData(path);
    ClickHeader(kName);
    EXPECT_EQ(Records(), (QStringList{"2", "0", "1"}));

    ListData(WriteTable("other.dbf"));
    ClickHeader(kName);
    EXPECT_EQ(Records(), (QStringList{"1", "0", "2"}));
}

TEST_F(ColumnSortTest, AnyListingSortsAsItShows) {
    OpenTable(WriteTable("people.dbf"));
    Trigger(kColumn);
    ClickHeader(1);
    EXPECT_EQ(ColumnTexts(1), (QStringList{"AGE", "NAME"}));
}

TEST_F(ColumnSortTest, AClickSortsOnTheLogicalColumnOfAHeaderDraggedElsewhere) {
    ListData(WriteTable("people.dbf"));
    QHeaderView* header = View().horizontalHeader();
    header->moveSection(header->visualIndex(kAge), 0);
    ASSERT_EQ(header->logicalIndexAt(header->sectionViewportPosition(kAge)), kAge);

    ClickHeader(kAge);
    EXPECT_EQ(ColumnTexts(kAge), (QStringList{"25 ", "30 ", "41 "}));
}

// The widget's selection lives in row numbers; it must follow the rows, not
// stay where they were.
TEST_F(ColumnSortTest, SelectedAndCurrentRowsKeepTheirSelectionAtTheirNewPlace) {
    struct Case {
        const char* name;
        std::vector<int> selectedBefore;  // rows of the data listing: 0 Cy, 1 Ann, 2 Bob
        int currentBefore;
        std::vector<int> selectedAfter;  // rows sorted by name: 0 Ann, 1 Bob, 2 Cy
        int currentAfter;
    };
    const Case cases[] = {
        {"one row", {1}, 1, {0}, 0},
        {"two rows apart, the current one not selected", {0, 2}, 1, {1, 2}, 0},
        {"nothing selected, and a header click selects nothing", {}, -1, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListData(WriteTable("people.dbf"));
        QItemSelectionModel& selection = *View().selectionModel();
        selection.clear();
        for (int row : c.selectedBefore) {
            selection.select(Model().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        if (c.currentBefore >= 0) {
            selection.setCurrentIndex(Model().index(c.currentBefore, kAge),
                                      QItemSelectionModel::NoUpdate);
        }

        ClickHeader(kName);
        ASSERT_EQ(ColumnTexts(kName), (QStringList{"Ann  ", "Bob  ", "Cy   "}));

        std::vector<int> selectedAfter;
        for (const QModelIndex& row : selection.selectedRows()) {
            selectedAfter.push_back(row.row());
        }
        std::sort(selectedAfter.begin(), selectedAfter.end());
        EXPECT_EQ(selectedAfter, c.selectedAfter);
        EXPECT_EQ(selection.currentIndex().row(), c.currentAfter);
        if (c.currentAfter >= 0) {
            EXPECT_EQ(selection.currentIndex().column(), kAge);
        }
        // The next sort starts from the selection as it is then.
        selection.clearSelection();
        ClickHeader(kName);
        EXPECT_TRUE(selection.selectedRows().empty());
    }
}

TEST_F(ColumnSortTest, TheListStaysScrolledWhereItWasWhileItsCurrentRowMovesAway) {
    TableBuilder builder;
    builder.field("NAME", 'C', 5);
    for (int record = 0; record < 200; ++record) {
        builder.row({record == 0 ? "zzz" : "a" + std::to_string(record)});
    }
    ListData(folder.write("long.dbf", builder.bytes()));
    const int bottom = Model().rowCount() - 1;
    ASSERT_EQ(Cell(bottom, kName), "zzz  ");
    View().setCurrentIndex(Model().index(bottom, kName));
    View().scrollToBottom();
    const int scrolled = View().verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    ClickHeader(kName);
    EXPECT_EQ(View().currentIndex().row(), bottom);
    ClickHeader(kName);
    EXPECT_EQ(Cell(0, kName), "zzz  ");
    EXPECT_EQ(View().currentIndex().row(), 0);
    EXPECT_EQ(View().verticalScrollBar()->value(), scrolled);
}

}  // namespace
}  // namespace tabulon::test
