// The model over the grid, checked by Qt's own model tester while listings
// replace one another and the code page they show in changes.

#include <QAbstractItemModelTester>

#include "DesktopTest.h"
#include "table/CodePage.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

class GridModelTest : public DesktopTest {};

TEST_F(GridModelTest, KeepsQtsModelRulesWhileListingsReplaceOneAnother) {
    ASSERT_TRUE(Start());
    QAbstractItemModelTester tester(const_cast<QAbstractItemModel*>(&Model()),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    OpenTable(WritePeople("people.dbf", {"Ann", "Bob", "Cy"}));
    for (unsigned id : {32775u, 32774u, 32773u, 32775u, 32775u}) {
        Trigger(id);
    }
    View().SetChosenCodePage(FindCodePage("CP866"));
    View().SetChosenCodePage(nullptr);
    EXPECT_EQ(Model().rowCount(), 3);
    EXPECT_EQ(Model().columnCount(), 3);
    EXPECT_FALSE(Model().headerData(3, Qt::Horizontal).isValid());
    EXPECT_FALSE(Model().headerData(0, Qt::Vertical).isValid());
}

}  // namespace
}  // namespace tabulon::test
