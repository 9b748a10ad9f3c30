// Print: the listing on display put on paper, read back from a PDF file with
// pdftotext; the preview and the print dialog it leads to; nothing to print.

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "DesktopTest.h"
#include "ModalDriver.h"
#include "TableBuilder.h"
#include "print/GridPrinter.h"
#include "shell/CMainFrame.h"
#include "views/qt/CTabulonView.h"

namespace tabulon::test {
namespace {

// Puts listings on paper as a PDF file, reads their text back with the pdftotext program, and
// drives the preview and the print dialog. A test opens a table, triggers a listing command and
// then asks the frame for a printer of what is on display, so the order of these steps matters.
// The fixture's printer supplies the page size and orientation from which the layout works out its
// pages.
constexpr unsigned kTable = 32773;
constexpr unsigned kData = 32775;
constexpr unsigned kPrint = 32779;
const char* const kNothingToPrint =
    "There is nothing to print: show a table's information, columns or data first.";

class PrintTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(Start());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(folder.path() + "/listing.pdf"));
        // Size and orientation are set outright, so the layouts do not depend on the machine's
        // default paper.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }

    // The printed listing as pdftotext lays it out, one text per page.
    QStringList PrintedPages() {
        const std::optional<GridPrinter> gridPrinter = Frame().ListingPrinter();
        if (!gridPrinter) {
            // The fatal assertions of GoogleTest need a function that returns void. This one
            // returns pages, so it records the failure and gives back an empty list.
            ADD_FAILURE() << "nothing to print";
            return {};
        }
        gridPrinter->Print(printer);
        QProcess pdftotext;
        // The -layout option keeps columns side by side as on the page, so a row can be matched as
        // one line of text. The lone dash sends the text to standard output.
        pdftotext.start("pdftotext", {"-layout", printer.outputFileName(), "-"});
        if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext failed";
            return {};
        }
        QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
        pages.removeLast();  // after the last page's form feed
        return pages;
    }

    // Each name carries its row number, by which the printed order can be read back. Ages start
    // again after 99, so they fit the three-digit field however many rows there are.
    std::string WriteNumbered(const std::string& fileName, int rows) {
        TableBuilder builder;
        builder.field("NAME", 'C', 20).field("AGE", 'N', 3);
        for (int row = 0; row < rows; ++row) {
            builder.row({"Name" + std::to_string(row), std::to_string(row % 100)});
        }
        return folder.write(fileName, builder.bytes());
    }

    QPrinter printer{QPrinter::HighResolution};
};

// Gathers the numbers page by page in the order they are printed. The prefix becomes part of a
// regular expression and case matters, so "Name" finds the cells but not the heading NAME.
std::vector<int> NumbersAfter(const QString& prefix, const QStringList& pages) {
    std::vector<int> numbers;
    const QRegularExpression name(prefix + QStringLiteral("(\\d+)"));
    for (const QString& page : pages) {
        for (const QRegularExpressionMatch& match : name.globalMatch(page)) {
            numbers.push_back(match.captured(1).toInt());
        }
    }
    return numbers;
}

TEST_F(PrintTest, AThreePageListingHasTheHeadingsAndAFooterOnEveryPageAndTheRowsInOrder) {
    // A one-row table with the same columns serves to ask how many rows fit on this printer's
    // page. Twice that number plus one then fills two pages and leaves a single row for the third.
    OpenTable(WriteNumbered("probe.dbf", 1));
    Trigger(kData);
    const int rowsPerPage = Frame().ListingPrinter()->Layout(printer).RowsPerPage();
    const std::string path = WriteNumbered("three.dbf", 2 * rowsPerPage + 1);
    OpenTable(path);
    Trigger(kData);
    // A later Open changes the selected table, not the listing on display.
    OpenTable(folder.path() + "/other.dbf");

    const QStringList pages = PrintedPages();
    ASSERT_EQ(pages.size(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const QString& text = pages[page];
        EXPECT_TRUE(text.contains(QRegularExpression("RecNo +NAME +AGE"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString("Page %1 of 3").arg(page + 1)));
        EXPECT_TRUE(text.contains(QString::fromStdString(path)));
        EXPECT_FALSE(text.contains("other.dbf"));
    }
    std::vector<int> expected;
    // The data listing runs from the last record to the first, so the numbers count down across
    // all three pages to 0.
    for (int record = 2 * rowsPerPage; record >= 0; --record) {
        expected.push_back(record);
    }
    EXPECT_EQ(NumbersAfter("Name", pages), expected);
}

TEST_F(PrintTest, ColumnsPrintInTheirDraggedOrder) {
    OpenTable(WriteNumbered("people.dbf", 3));
    Trigger(kData);
    // Takes the heading in place 2, AGE, to the front. This changes only the order on display; the
    // model's columns keep their numbers.
    View().horizontalHeader()->moveSection(2, 0);
    const QStringList pages = PrintedPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression("AGE +RecNo +NAME")))
        << pages[0].toStdString();
    // The cells have to follow their headings. Matching a line break at both ends makes sure that
    // the whole row is age, record number and name, with nothing else on the line.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("\\n *1 +1 +Name1 *\\n")));
}

TEST_F(PrintTest, RowsPrintInTheirSortedOrder) {
    OpenTable(WriteNumbered("people.dbf", 12));
    Trigger(kData);
    // A click on NAME's header sorts ascending, byte by byte.
    emit View().horizontalHeader()->sectionClicked(1);
    // Bytes are compared from the left, so 10 and 11 come between 1 and 2: the digit after "Name"
    // decides first.
    EXPECT_EQ(NumbersAfter("Name", PrintedPages()),
              (std::vector<int>{0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PrintTest, TextsPrintDecodedAsOnScreen) {
    // One set of bytes is printed twice: first decoded as the file's own language driver says,
    // then with the code page chosen in the view, which has to take precedence.
    OpenTable(folder.write("cyrillic.dbf", TableBuilder()
                                               .languageDriver(0x65)
                                               .field("NAME", 'C', 6)
                                               .row({"\x8F\xE0\xA8\xA2\xA5\xE2"})
                                               .bytes()));
    Trigger(kData);
    // value(0) gives an empty text when printing failed and returned no pages, so the check fails
    // without indexing an empty list.
    EXPECT_TRUE(PrintedPages().value(0).contains(QString::fromUtf8("Привет")));
    View().SetChosenCodePage(FindCodePage("Windows-1251"));
    EXPECT_TRUE(PrintedPages().value(0).contains(QString::fromUtf8("ЏаЁўҐв")));
}

TEST_F(PrintTest, ColumnsWiderThanThePageWrapOntoTheFollowingPages) {
    TableBuilder builder;
    const std::string wide(70, 'W');
    builder.field("FIRST", 'C', 70).field("SECOND", 'C', 70).field("THIRD", 'C', 70);
    builder.row({wide, wide, wide});
    OpenTable(folder.write("wide.dbf", builder.bytes()));
    Trigger(kData);

    const QStringList pages = PrintedPages();
    ASSERT_GT(pages.size(), 1);
    QStringList headings;
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(pages[page].contains(QString("Page %1 of %2").arg(page + 1).arg(pages.size())));
        for (const char* heading : {"RecNo", "FIRST", "SECOND", "THIRD"}) {
            // One row needs one page per band of columns, so each heading should turn up once. A
            // column repeated on a second page or printed out of turn would change the collected
            // list.
            if (pages[page].contains(heading)) {
                headings << heading;
            }
        }
    }
    EXPECT_EQ(headings, (QStringList{"RecNo", "FIRST", "SECOND", "THIRD"}));
}

TEST_F(PrintTest, ThePageTurnsToLandscapeOnlyWhenThatMakesTheColumnsFit) {
    struct Case {
        const char* name;
        int fields;  // of 30 characters each
        QPageLayout::Orientation orientation;
    };
    // The rows hold 30, 90 and 360 wide letters. The first fits upright, the second only when
    // turned. The third fits neither way, so turning would gain nothing and the page stays
    // upright.
    const Case cases[] = {
        {"narrow", 1, QPageLayout::Portrait},
        {"fits turned", 3, QPageLayout::Landscape},
        {"too wide either way", 12, QPageLayout::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableBuilder builder;
        std::vector<std::string> cells;
        for (int field = 0; field < c.fields; ++field) {
            builder.field("F" + std::to_string(field), 'C', 30);
            cells.push_back(std::string(30, 'M'));
        }
        builder.row(cells);
        OpenTable(folder.write(std::string(c.name) + ".dbf", builder.bytes()));
        Trigger(kData);
        EXPECT_EQ(Frame().ListingPrinter()->FittingOrientation(printer), c.orientation);
    }
}

// Print opens the preview of the pages, turned when that makes them fit; the
// preview's Print button leads on to the print dialog.
TEST_F(PrintTest, PrintShowsThePreviewWhosePrintButtonOpensThePrintDialog) {
    // Two columns of 40 wide letters: too wide for an upright page, not for a turned one.
    const std::string wide(40, 'M');
    OpenTable(folder.write(
        "wide.dbf",
        TableBuilder().field("LEFT", 'C', 40).field("RIGHT", 'C', 40).row({wide, wide}).bytes()));
    Trigger(kData);
    // The two counts start out different, so comparing them fails if the preview never appears.
    int previewPages = -1;
    int pageCount = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool printDialogShown = false;
    WhenModalShows([&](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        ASSERT_NE(preview, nullptr);
        previewPages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        // Lays the listing out again for the preview's own printer, so the count reflects the
        // orientation that Print gave it.
        pageCount = Frame().ListingPrinter()->Layout(*preview->printer()).PageCount();
        orientation = preview->printer()->pageLayout().orientation();
        auto* poll = new QTimer(preview);
        // The print dialog runs its own event loop, in which this timer keeps firing, so the timer
        // can close a dialog that blocks the code that opened it. Being tied to the preview, it
        // ends with it.
        QObject::connect(poll, &QTimer::timeout, preview, [&, poll, preview] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Until the print dialog appears, the preview itself is the active modal window and
            // the poll just waits.
            if (dialog && dialog != preview) {
                poll->stop();
                printDialogShown = qobject_cast<QPrintDialog*>(dialog) != nullptr;
                dialog->close();
                // Closing the preview too is what lets the Print command below return.
                preview->close();
            }
        });
        poll->start(0);
        for (QAction* action : preview->findChildren<QAction*>()) {
            if (action->text() == "Print") {
                // Triggering through a zero timer lets this callback return first, instead of
                // being held up inside the print dialog.
                QTimer::singleShot(0, action, &QAction::trigger);
            }
        }
    });
    Trigger(kPrint);
    EXPECT_EQ(previewPages, pageCount);
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    EXPECT_TRUE(printDialogShown);
}

TEST_F(PrintTest, WithNothingOnDisplayPrintSaysSoAndOpensNoDialog) {
    struct Case {
        const char* name;
        std::string table;  // empty: print before any listing
    };
    // The order matters: the application is started once for both cases, and the second one puts a
    // listing on display.
    const Case cases[] = {
        {"before any listing", ""},
        {"after a listing that could not open its table", folder.path() + "/missing.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.table.empty()) {
            // A good listing comes first, so the case shows that a failed one takes it off the
            // display and leaves no old rows to print.
            OpenTable(WriteNumbered("people.dbf", 1));
            Trigger(kData);
            OpenTable(c.table);
            Trigger(kTable);
        }
        // Drops the message from the failed listing, so that only what Print says is compared.
        messages.clear();
        bool dialogShown = false;
        // Watches for a modal window instead of expecting one. If Print did open a dialog, it
        // would be recorded and closed, and the test would fail rather than wait for a user.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogShown = true;
                modal->close();
            }
        });
        closer.start(0);
        Trigger(kPrint);
        EXPECT_EQ(messages, std::vector<QString>{kNothingToPrint});
        EXPECT_FALSE(dialogShown);
    }
}

}  // namespace
}  // namespace tabulon::test
