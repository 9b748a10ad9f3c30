// The browse window's column profile pane: the figures of the current
// column, made in the background, as the command line's profile gives them,
// and its chart of the most frequent values, a bar of which filters the view.

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "ScreenReader.h"
#include "TableBuilder.h"
#include "browse/qt/BrowseModel.h"
#include "browse/qt/BrowseView.h"
#include "browse/qt/BrowseWindow.h"
#include "browse/qt/ColumnProfilePane.h"
#include "browse/qt/FilterBar.h"
#include "browse/qt/Histogram.h"
#include "browse/qt/ValueChart.h"
#include "browse/qt/ValueChecklist.h"
#include "shell/CMainFrame.h"

namespace tabulon::test {
namespace {

using browse::BrowseWindow;

// Every test starts with cities.dbf open in a browse window and the profile pane visible. Its six
// records, numbered from 0, are the source of many expected figures below: Oslo is in 0, 2 and 5,
// lower-case oslo in 4, CITY and AMOUNT are blank in 3, and BORN is blank in 2.
class BrowseColumnProfileTest : public DesktopTest {
protected:
    void SetUp() override {
        // The base SetUp has to run first: it clears the settings and puts the dialog stubs in
        // place before the program starts.
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        TableBuilder builder;
        builder.field("CITY", 'C', 10).field("AMOUNT", 'N', 7, 2).field("BORN", 'D', 8);
        builder.row({"Oslo", "  10.50", "19700101"})
            .row({"Bergen", "  -3.00", "20010203"})
            .row({"Oslo", "   7.25", ""})
            .row({"", "", "19991231"})
            .row({"oslo", " 100.00", "19700101"})
            .row({"Oslo", "   7.25", "19850615"});
        path = folder.write("cities.dbf", builder.bytes());
        window = Frame().BrowseTable(QString::fromStdString(path));
        ASSERT_NE(window, nullptr);
        window->show();
        window->ProfileDock().show();
    }

    // The pane once the profile of a column (by its place) is made.
    void Profile(int column) {
        // Home goes to the first column and each Right moves one on, so the count matches the
        // model's column while nothing is hidden or moved.
        window->View().setFocus();
        QTest::keyClick(&window->View(), Qt::Key_Home);
        for (int i = 0; i < column; ++i) {
            QTest::keyClick(&window->View(), Qt::Key_Right);
        }
        // Finished alone would not do: an earlier column's profile may be complete too, so the
        // current column is checked as well.
        QTRY_VERIFY(window->Profile().Figure("records").size() > 0 && !window->Profiling() &&
                    window->View().Current().column == column);
        // The wait before a column is profiled may still start another.
        QTest::qWait(400);
        QTRY_VERIFY(!window->Profiling());
    }

    // The reference for the pane: runs the command line tool on the same file for one column and
    // takes the first profile in its JSON array. Output that can't be parsed yields an empty
    // object, which the caller rejects. Up to 1,000 top values are asked for, far more than the
    // four in CITY.
    QJsonObject CommandLineProfile(const QString& column) const {
        QProcess cli;
        cli.start(QStringLiteral(TABULON_CLI),
                  {QStringLiteral("profile"), QString::fromStdString(path),
                   QStringLiteral("--column"), column, QStringLiteral("--top"),
                   QStringLiteral("1000"), QStringLiteral("--format"), QStringLiteral("json")});
        EXPECT_TRUE(cli.waitForFinished(30000));
        return QJsonDocument::fromJson(cli.readAllStandardOutput()).array().first().toObject();
    }

    // Record numbers in the order the view shows them, so comparing the list checks filter and
    // order together.
    QList<int> Shown() const {
        QList<int> records;
        for (std::int64_t position = 0; position < window->Model().PositionCount(); ++position) {
            records << static_cast<int>(window->Model().RecordOf(position));
        }
        return records;
    }

    std::string path;
    BrowseWindow* window = nullptr;
};

// A figure as the pane shows it, without the grouping of its digits and its
// unit, against
// the command line's JSON: numbers as numbers, other values as their text.
void ExpectSameFigure(const QString& shown, const QJsonValue& json, const QString& name) {
    // "11,356" becomes 11356 and "4 characters" becomes 4. Text values are compared by shown
    // instead, because a comma may belong to them.
    QString plain = shown;
    plain.remove(QLatin1Char(',')).remove(QStringLiteral(" characters"));
    if (json.isDouble()) {
        bool number = false;
        EXPECT_EQ(plain.toDouble(&number), json.toDouble()) << name.toStdString();
        EXPECT_TRUE(number) << name.toStdString() << ": " << shown.toStdString();
    } else if (json.isNull()) {
        EXPECT_TRUE(shown.isEmpty() || shown == "(blank)") << name.toStdString();
    } else {
        EXPECT_EQ(shown, json.toString()) << name.toStdString();
    }
}

TEST_F(BrowseColumnProfileTest, ThePanesFiguresAreTheCommandLinesProfile) {
    const struct {
        int column;
        QString name;
        QStringList figures;
    } cases[] = {
        {0,
         "CITY",
         {"records", "nulls", "unreadable", "distinct", "min", "max", "shortest", "longest"}},
        {1,
         "AMOUNT",
         {"records", "nulls", "unreadable", "distinct", "min", "max", "sum", "mean", "stddev",
          "median", "q1", "q3"}},
        {2, "BORN", {"records", "nulls", "unreadable", "distinct", "min", "max"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        Profile(each.column);
        const QJsonObject expected = CommandLineProfile(each.name);
        ASSERT_FALSE(expected.isEmpty());
        for (const QString& figure : each.figures) {
            ExpectSameFigure(window->Profile().Figure(figure), expected[figure], figure);
        }
        // The bars are the command line's most frequent values, with the
        // blanks among them as a value of their own.
        QList<std::int64_t> counts;
        for (const browse::ChartBar& bar : window->Profile().Chart().Bars()) {
            // The blank bar is left out because the command line's top list is compared without
            // it: for CITY the bars count 3, 1, 1 and the blank's 1, and 3, 1, 1 remain.
            if (bar.label != "(blank)") {
                counts << bar.count;
            }
        }
        QList<std::int64_t> expectedCounts;
        for (const QJsonValue& top : expected["top"].toArray()) {
            expectedCounts << top.toObject()["count"].toInteger();
        }
        EXPECT_EQ(counts, expectedCounts);
    }
    Profile(2);
    // Not among the figures compared above. 31 years with 8 leap days make 11,323 days up to 1
    // January 2001, and 33 more reach 3 February.
    EXPECT_EQ(window->Profile().Figure("span"), "11,356 days");  // 1970-01-01 to 2001-02-03
}

TEST_F(BrowseColumnProfileTest, NumberAndDateColumnsHaveAHistogramOfTheirValues) {
    // Columns 1 and 2 have one blank each among six records, so five values are counted. The outer
    // edges are the smallest and largest value, not rounded bin limits: -3 to 100 for AMOUNT.
    const struct {
        int column;
        QString from, to;
        std::int64_t values;
    } cases[] = {
        {1, "-3", "100", 5},
        {2, "1970-01-01", "2001-02-03", 5},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.column);
        Profile(each.column);
        const browse::Histogram& histogram = window->Profile().Bins();
        ASSERT_TRUE(histogram.isVisible());
        ASSERT_FALSE(histogram.Bins().empty());
        EXPECT_EQ(histogram.Bins().front().from, each.from);
        EXPECT_EQ(histogram.Bins().back().to, each.to);
        std::int64_t counted = 0;
        for (const browse::HistogramBin& bin : histogram.Bins()) {
            counted += bin.count;
        }
        // A value lost between two bins or counted in both would change this sum.
        EXPECT_EQ(counted, each.values);
        EXPECT_EQ(histogram.accessibleDescription(), histogram.BinText(0));
    }
    Profile(0);
    EXPECT_FALSE(window->Profile().Bins().isVisible());
}

// The columns a histogram is for hold more values than the bars list.
TEST_F(BrowseColumnProfileTest, AColumnOfMoreValuesThanAreListedHasAHistogramToo) {
    TableBuilder builder;
    builder.field("SIZE", 'N', 6, 0);
    // 1,500 different values, stored from largest to smallest, so the bins cannot rely on the
    // file's order.
    for (int i = 1500; i >= 1; --i) {
        builder.row({std::to_string(i)});
    }
    window->close();
    window =
        Frame().BrowseTable(QString::fromStdString(folder.write("sizes.dbf", builder.bytes())));
    ASSERT_NE(window, nullptr);
    window->show();
    window->ProfileDock().show();
    Profile(0);
    const browse::Histogram& histogram = window->Profile().Bins();
    ASSERT_TRUE(histogram.isVisible());
    const std::vector<browse::HistogramBin>& bins = histogram.Bins();
    // A bin holds its lower limit but not its upper one: the first runs from 0 to below 100 and so
    // counts 1 to 99, the second counts 100 to 199, and 1500 falls alone into the sixteenth. The
    // outermost limits shown are cut to the data, hence "1" at the start and "1500" twice at the
    // end.
    ASSERT_EQ(bins.size(), 16u);  // by hundreds
    EXPECT_EQ(bins.front().from, "1");
    EXPECT_EQ(bins.front().to, "100");
    EXPECT_EQ(bins.front().count, 99);
    EXPECT_EQ(bins[1].count, 100);
    EXPECT_EQ(bins.back().from, "1500");
    EXPECT_EQ(bins.back().to, "1500");
    EXPECT_EQ(bins.back().count, 1);
}

TEST_F(BrowseColumnProfileTest, ABarClickedOrChosenByKeyboardFiltersTheViewToItsValue) {
    SetScreenReaderActive(true);
    Profile(0);
    browse::ValueChart& chart = window->Profile().Chart();
    ASSERT_GE(chart.Bars().size(), 3u);
    EXPECT_EQ(chart.Bars()[0].label, "Oslo");  // letter case counts: "oslo" is another
    EXPECT_EQ(chart.Bars()[0].count, 3);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.BarRect(0).center());
    // Filtering may go on after the click returns, so the rows are awaited rather than read at
    // once. Record 4 is missing because its oslo is a different value.
    QTRY_VERIFY(!window->Busy() && Shown() == (QList<int>{0, 2, 5}));
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CITY = Oslo"});

    // The profile is then of the rows shown; the bars are reached by keyboard
    // and read out.
    QTRY_VERIFY(!window->Profiling() && window->Profile().Figure("records") == "3");
    // The filter bar's button for the value filter removes it.
    QToolButton* remove = nullptr;
    for (QToolButton* button : window->Filter().findChildren<QToolButton*>()) {
        if (button->accessibleName() == "Remove the filter CITY = Oslo") {
            remove = button;
        }
    }
    ASSERT_NE(remove, nullptr);
    remove->click();
    QTRY_VERIFY(!window->Busy() && Shown().size() == 6);
    // The bars come from the profile, so the keys below must wait until it covers the six records
    // again.
    QTRY_VERIFY(!window->Profiling() && window->Profile().Figure("records") == "6");
    chart.setFocus();
    QTest::keyClick(&chart, Qt::Key_Down);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), "Most frequent values");
    EXPECT_EQ(read->text(QAccessible::Description), chart.BarText(1));
    EXPECT_TRUE(chart.BarText(1).contains("1 records, 16.7%")) << chart.BarText(1).toStdString();
    // Kept as a copy: Return filters the view, the pane profiles the remaining row, and Bars()
    // changes with it.
    const QString second = chart.Bars()[1].label;
    QTest::keyClick(&chart, Qt::Key_Return);
    QTRY_VERIFY(!window->Busy() && Shown().size() == 1);
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CITY = " + second});
    SetScreenReaderActive(false);
}

// The charts take their colours from the palette, so that they read in a
// dark theme as in a light one.
TEST_F(BrowseColumnProfileTest, TheChartsAreDrawnInThePalettesColours) {
    // AMOUNT, because a number column shows both the chart and the histogram.
    Profile(1);
    const struct {
        const char* name;
        QColor base, mid, text;
    } palettes[] = {
        {"Light", Qt::white, QColor(160, 160, 160), Qt::black},
        {"Dark", QColor(32, 32, 32), QColor(96, 96, 96), QColor(230, 230, 230)},
    };
    for (const auto& each : palettes) {
        SCOPED_TRACE(each.name);
        for (QWidget* chart : std::initializer_list<QWidget*>{&window->Profile().Chart(),
                                                              &window->Profile().Bins()}) {
            QPalette palette = chart->palette();
            palette.setColor(QPalette::Base, each.base);
            palette.setColor(QPalette::Mid, each.mid);
            palette.setColor(QPalette::Text, each.text);
            chart->setPalette(palette);
            const QImage picture = chart->grab().toImage();
            int base = 0, mid = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    // Only exact matches count; a pixel blended at an edge adds to neither sum.
                    // Each comparison adds 0 or 1.
                    base += picture.pixelColor(x, y) == each.base;
                    mid += picture.pixelColor(x, y) == each.mid;
                }
            }
            EXPECT_GT(base, 0) << chart->accessibleName().toStdString();
            EXPECT_GT(mid, 0) << chart->accessibleName().toStdString();
        }
    }
}

TEST_F(BrowseColumnProfileTest, EscStopsAProfileAndTheViewMenuShowsThePane) {
    EXPECT_EQ(window->ProfileDock().accessibleName(), "Column profile");
    EXPECT_EQ(window->ProfileDock().toggleViewAction()->text(), "Column &Profile");
    Profile(1);
    // 10.50 - 3.00 + 7.25 + 100.00 + 7.25 is 122, the blank left out.
    EXPECT_EQ(window->Profile().Figure("sum"), "122");
    // A stop while nothing runs leaves the figures.
    QTest::keyClick(&window->View(), Qt::Key_Escape);
    EXPECT_EQ(window->Profile().Figure("sum"), "122");
    // A profile stopped is said to be, and what it would still tell is
    // dropped.
    window->OnColumnChosen(0, browse::ColumnChoice::Profile);
    // Nothing handles events between the choice and this check, so a profile must count as running
    // from the moment it is asked for.
    ASSERT_TRUE(window->Profiling());
    QTest::keyClick(&window->View(), Qt::Key_Escape);
    EXPECT_FALSE(window->Profiling());
    // Gives a late result of the stopped CITY profile time to arrive; the sum checked below is
    // still AMOUNT's, so it has replaced nothing.
    QTest::qWait(300);
    EXPECT_TRUE(window->Profile().Status().text().startsWith("Stopped"))
        << window->Profile().Status().text().toStdString();
    EXPECT_EQ(window->Profile().Figure("sum"), "122");
}

// The checklist's values by count, and what applying it keeps: in for fewer
// checked than not, not-in for fewer left out, no filter for all checked.
TEST_F(BrowseColumnProfileTest, TheChecklistOfValuesFiltersWithTheShorterList) {
    // CITY has four values, listed as Oslo, Bergen, oslo and blank, and without a filter the
    // checklist opens with them checked. choose stands for the user, rows are the records left and
    // said is what the filter bar shows. With two checked and two not, the filter is told by its
    // count: oslo and the blank keep records 4 and 3.
    const struct {
        const char* name;
        std::function<void(browse::ValueChecklist&)> choose;
        QList<int> rows;
        QStringList said;
    } cases[] = {
        {"OneChecked",
         [](browse::ValueChecklist& list) {
             // CheckShown changes just the values the search leaves visible. Clearing therefore
             // comes before the search, and checking after it, which leaves Bergen alone checked;
             // "berg" finds it whatever the letter case.
             list.CheckShown(false);
             list.Search()->setText("berg");
             list.CheckShown(true);
         },
         {1},
         {"CITY = Bergen"}},
        {"OneLeftOut",
         [](browse::ValueChecklist& list) {
             list.List()->item(0)->setCheckState(Qt::Unchecked);  // Oslo, the most frequent
         },
         {1, 3, 4},
         {"CITY \u2260 Oslo"}},
        {"TwoOfFour",
         [](browse::ValueChecklist& list) {
             list.List()->item(0)->setCheckState(Qt::Unchecked);
             list.List()->item(1)->setCheckState(Qt::Unchecked);
         },
         {3, 4},
         {"CITY: 2 values"}},
        {"AllChecked",
         [](browse::ValueChecklist& list) { list.CheckShown(true); },
         {0, 1, 2, 3, 4, 5},
         {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each from every value shown: the checklist opens with a value
        // filter in force as it has it.
        while (!window->Filter().ValueFilters().isEmpty()) {
            // Removing shifts the rest down, so index 0 serves until the list is empty.
            window->Filter().RemoveValueFilter(0);
        }
        QTRY_VERIFY(!window->Busy());
        QStringList listed;
        // Set up before the checklist is opened, because OnColumnChosen returns only once the
        // dialog has closed. That also keeps the locals captured by reference alive while the
        // lambda runs.
        WhenModalShows([&](QWidget* modal) {
            auto* checklist = qobject_cast<browse::ValueChecklist*>(modal);
            ASSERT_NE(checklist, nullptr);
            QAbstractItemModelTester tester(checklist->List()->model(),
                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
            for (int row = 0; row < checklist->List()->count(); ++row) {
                listed << checklist->List()->item(row)->text();
            }
            each.choose(*checklist);
            checklist->accept();
        });
        window->OnColumnChosen(0, browse::ColumnChoice::FilterToValues);
        QTRY_VERIFY(!window->Busy());
        QApplication::processEvents();
        // Every value, the blanks among them, most frequent first; ties in
        // the sort's order, blanks last.
        EXPECT_EQ(listed, (QStringList{"Oslo (3)", "Bergen (1)", "oslo (1)", "(blank) (1)"}));
        EXPECT_EQ(Shown(), each.rows);
        EXPECT_EQ(window->Filter().ValueFilters(), each.said);
    }
}

// Of more values than are listed, the checklist lists the most frequent
// and finds the others by a search over every value.
TEST_F(BrowseColumnProfileTest, TheChecklistSearchesAllTheValuesWhereNotAllAreListed) {
    TableBuilder builder;
    builder.field("CODE", 'C', 8);
    for (int i = 0; i < 1200; ++i) {
        // Padded to four digits, K0000 to K1199, so sorting by text and by number agree, and
        // record i holds code i.
        builder.row({QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()});
    }
    builder.row({"K0001"});  // the most frequent, listed first
    window->close();
    window =
        Frame().BrowseTable(QString::fromStdString(folder.write("codes.dbf", builder.bytes())));
    ASSERT_NE(window, nullptr);
    int listed = 0;
    QStringList found;
    WhenModalShows([&](QWidget* modal) {
        auto* checklist = qobject_cast<browse::ValueChecklist*>(modal);
        ASSERT_NE(checklist, nullptr);
        listed = checklist->List()->count();
        EXPECT_EQ(checklist->List()->item(0)->text(), "K0001 (2)");
        EXPECT_TRUE(checklist->SearchAll()->isVisibleTo(checklist));
        checklist->Search()->setText("k119");  // K1190 to K1199: past the 1,000 listed
        checklist->SearchAll()->click();
        // Read without waiting: the search has to be complete when click returns.
        for (int row = 0; row < checklist->List()->count(); ++row) {
            found << checklist->List()->item(row)->text();
        }
        // The list now holds the ten found values. Clearing them and checking item 9, K1199,
        // leaves one value for the filter, and record 1199 is the one that has it.
        checklist->CheckShown(false);
        checklist->List()->item(9)->setCheckState(Qt::Checked);
        checklist->accept();
    });
    window->OnColumnChosen(0, browse::ColumnChoice::FilterToValues);
    QTRY_VERIFY(!window->Busy());
    QApplication::processEvents();
    EXPECT_EQ(listed, 1000);
    ASSERT_EQ(found.size(), 10);
    EXPECT_EQ(found.front(), "K1190 (1)");
    EXPECT_EQ(Shown(), (QList<int>{1199}));
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CODE = K1199"});
}

// The checklist opens as the column's value filter in force has it, and
// what it is left with takes that filter's place.
TEST_F(BrowseColumnProfileTest, TheChecklistOpensWithTheColumnsValueFilterInForce) {
    // The values checked as the checklist opens, before choose changes them.
    const auto open = [this](const std::function<void(browse::ValueChecklist&)>& choose) {
        QStringList checked;
        WhenModalShows([&](QWidget* modal) {
            auto* checklist = qobject_cast<browse::ValueChecklist*>(modal);
            ASSERT_NE(checklist, nullptr);
            for (int row = 0; row < checklist->List()->count(); ++row) {
                if (checklist->List()->item(row)->checkState() == Qt::Checked) {
                    checked << checklist->List()->item(row)->text();
                }
            }
            choose(*checklist);
            checklist->accept();
        });
        window->OnColumnChosen(0, browse::ColumnChoice::FilterToValues);
        // QTRY_VERIFY leaves the function with a plain return, which a lambda returning a list
        // can't have, so the wait is spelled out.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->Busy(); }));
        QApplication::processEvents();
        return checked;
    };
    // Accepting without a change must give back the same filter, in the same words, rather than a
    // list of the values checked.
    const auto unchanged = [](browse::ValueChecklist&) {};
    window->OnCellChosen({0, 0}, browse::CellChoice::ExcludeValue);  // Oslo
    QTRY_VERIFY(!window->Busy() && Shown() == (QList<int>{1, 3, 4}));
    EXPECT_EQ(open(unchanged), (QStringList{"Bergen (1)", "oslo (1)", "(blank) (1)"}));
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CITY \u2260 Oslo"});
    EXPECT_EQ(Shown(), (QList<int>{1, 3, 4}));

    // Oslo is still listed at item 0, only unchecked, so item 2 is oslo. Two values stay checked
    // and two are out, and records 1 and 3 remain.
    open([](browse::ValueChecklist& list) { list.List()->item(2)->setCheckState(Qt::Unchecked); });
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CITY: 2 values"});
    EXPECT_EQ(Shown(), (QList<int>{1, 3}));
    EXPECT_EQ(open(unchanged), (QStringList{"Bergen (1)", "(blank) (1)"}));
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CITY: 2 values"});
    EXPECT_EQ(Shown(), (QList<int>{1, 3}));

    // Of more values than are listed, those not listed are shown as a
    // not-in filter shows them.
    TableBuilder builder;
    builder.field("CODE", 'C', 8);
    for (int i = 0; i < 1200; ++i) {
        builder.row({QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()});
    }
    window->close();
    window =
        Frame().BrowseTable(QString::fromStdString(folder.write("codes.dbf", builder.bytes())));
    ASSERT_NE(window, nullptr);
    window->OnCellChosen({1, 0}, browse::CellChoice::ExcludeValue);  // K0001
    QTRY_VERIFY(!window->Busy() && window->Model().PositionCount() == 1199);
    const QStringList checked = open(unchanged);
    // 1,000 values are listed, K0001 among them but unchecked. The 200 past the list have no check
    // box, and the count of 1,199 afterwards shows that accepting did not drop them.
    EXPECT_EQ(checked.size(), 999);
    EXPECT_FALSE(checked.contains("K0001 (1)"));
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CODE \u2260 K0001"});
    EXPECT_EQ(window->Model().PositionCount(), 1199);
    // A member past the values listed is listed after them, as it is in force.
    window->Filter().RemoveValueFilter(0);
    QTRY_VERIFY(!window->Busy());
    // Position equals record number again only because the filter was removed first.
    window->OnCellChosen({1199, 0}, browse::CellChoice::FilterToValue);  // K1199
    QTRY_VERIFY(!window->Busy() && window->Model().PositionCount() == 1);
    // The thousand most frequent values are unchecked; the filter's own, K1199, is added and
    // checked.
    EXPECT_EQ(open(unchanged), QStringList{"K1199 (1)"});
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"CODE = K1199"});
    EXPECT_EQ(window->Model().PositionCount(), 1);
}

TEST_F(BrowseColumnProfileTest, ACellsMenuFiltersToItsValueOrExcludesIt) {
    // Right-clicks a cell and takes a menu entry by its place: 0 filters to the value, 1 excludes
    // it. position is a row of the current view, so its record depends on the filters already set.
    const auto choose = [this](int position, int column, int item) {
        browse::BrowseView& view = window->View();
        const QRect cell = view.visualRect(window->Model().index(position, column));
        QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                                view.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view.viewport(), &click);
        // The menu is looked up after sendEvent returns, so the view has to pop it up without
        // waiting for a choice.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList offered;
        for (const QAction* action : menu->actions()) {
            offered << action->text();
        }
        EXPECT_EQ(offered, (QStringList{"Filter to &This Value", "E&xclude This Value", "&Copy"}));
        menu->actions()[item]->trigger();
        // Closed by hand, since trigger runs the action without dismissing the menu, and the next
        // call must find its own popup.
        menu->close();
        QTRY_VERIFY(!window->Busy());
        QApplication::processEvents();
    };
    choose(1, 1, 0);  // AMOUNT -3.00
    EXPECT_EQ(Shown(), (QList<int>{1}));
    EXPECT_EQ(window->Filter().ValueFilters(), QStringList{"AMOUNT = -3.00"});
    window->Filter().RemoveValueFilter(0);
    QTRY_VERIFY(!window->Busy() && Shown().size() == 6);
    choose(2, 1, 1);  // AMOUNT 7.25, twice
    // Records 2 and 5 go; the blank amount in 3 differs from 7.25 and stays.
    EXPECT_EQ(Shown(), (QList<int>{0, 1, 3, 4}));
    choose(0, 2, 0);  // and BORN 1970-01-01 too
    // Filters on different columns combine: of 0, 1, 3 and 4, the date is in 0 and 4.
    EXPECT_EQ(Shown(), (QList<int>{0, 4}));
    EXPECT_EQ(window->Filter().ValueFilters(),
              (QStringList{"AMOUNT \u2260 7.25", "BORN = 1970-01-01"}));
}

TEST_F(BrowseColumnProfileTest, AHeadingsMenuHidesItsColumnShowsThemAllAndProfilesIt) {
    const QHeaderView& header = *window->View().horizontalHeader();
    window->OnColumnChosen(1, browse::ColumnChoice::Hide);
    EXPECT_TRUE(header.isSectionHidden(1));
    window->OnColumnChosen(0, browse::ColumnChoice::Hide);
    window->OnColumnChosen(2, browse::ColumnChoice::Hide);  // the last one stays
    // With the other two hidden already, the request is refused, which leaves a heading to open
    // the menu from.
    EXPECT_FALSE(header.isSectionHidden(2));
    window->OnColumnChosen(2, browse::ColumnChoice::ShowAll);
    EXPECT_EQ(header.hiddenSectionCount(), 0);
    // The pane offers the columns shown, in their order on screen.
    window->View().horizontalHeader()->moveSection(2, 0);
    // On screen the order is now BORN, CITY, AMOUNT; with AMOUNT hidden, two are left to offer.
    window->OnColumnChosen(1, browse::ColumnChoice::Hide);
    const QComboBox& offered = window->Profile().ColumnChoice();
    QTRY_VERIFY(!window->Profiling());
    ASSERT_EQ(offered.count(), 2);
    EXPECT_EQ(offered.itemText(0), "BORN");
    EXPECT_EQ(offered.itemText(1), "CITY");
    window->ProfileDock().hide();
    window->OnColumnChosen(2, browse::ColumnChoice::Profile);
    EXPECT_TRUE(window->ProfileDock().isVisible());
    EXPECT_EQ(window->View().Current().column, 2);
    QTRY_VERIFY(!window->Profiling() && window->Profile().Figure("span").size() > 0);
    // Another column chosen in the pane is profiled, and current.
    QComboBox& choice = window->Profile().ColumnChoice();
    choice.setCurrentIndex(1);
    // setCurrentIndex does not send activated, which Qt keeps for the user's own choice, so the
    // test sends it. Entry 1 of the pane is CITY, column 0 of the model.
    emit choice.activated(1);
    EXPECT_EQ(window->View().Current().column, 0);
    // Oslo has 4 letters; the blank in record 3 does not count as the shortest.
    QTRY_VERIFY(!window->Profiling() && window->Profile().Figure("shortest") == "4 characters");
}

TEST_F(BrowseColumnProfileTest,
       HiddenAndMovedColumnsAreKeptForTheTableAndSavedAsRecordsWritesThem) {
    QHeaderView* header = window->View().horizontalHeader();
    header->moveSection(2, 0);  // BORN first
    window->OnColumnChosen(1, browse::ColumnChoice::Hide);
    // The first window closes before the second opens, so the layout has to travel through what is
    // stored for the table.
    window->close();
    QApplication::processEvents();
    window = Frame().BrowseTable(QString::fromStdString(path));
    ASSERT_NE(window, nullptr);
    window->show();
    header = window->View().horizontalHeader();
    // logicalIndex turns a place on screen into a model column: BORN (2) is first and CITY (0)
    // second.
    EXPECT_EQ(header->logicalIndex(0), 2);
    EXPECT_EQ(header->logicalIndex(1), 0);
    EXPECT_TRUE(header->isSectionHidden(1));

    const std::string saved = folder.path() + "/kept.csv";
    dialogAnswers.push_back(QString::fromStdString(saved));
    window->OnSaveRows();
    QProcess cli;
    // Names the visible columns in their screen order; the saved file must match this output byte
    // for byte.
    cli.start(QStringLiteral(TABULON_CLI),
              {QStringLiteral("records"), QString::fromStdString(path), QStringLiteral("--columns"),
               QStringLiteral("BORN,CITY"), QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QByteArray expected = cli.readAllStandardOutput();
    // Without this, two empty outputs would count as equal.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(QByteArray::fromStdString(ReadFileBytes(saved)), expected);

    // Show All Columns is kept too.
    window->OnColumnChosen(0, browse::ColumnChoice::ShowAll);
    window->close();
    QApplication::processEvents();
    window = Frame().BrowseTable(QString::fromStdString(path));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->View().horizontalHeader()->hiddenSectionCount(), 0);
    // Showing all columns brings AMOUNT back but leaves the order alone, so BORN is still first.
    EXPECT_EQ(window->View().horizontalHeader()->logicalIndex(0), 2);
}

}  // namespace
}  // namespace tabulon::test
