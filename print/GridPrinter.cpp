/*
 * Measures and draws a listing from an item model on a QPrinter. Font metrics are made for that
 * printer, so sizes come out in its pixels; Layout hands them to GridPrintLayout, and Print draws
 * the resulting pages, each with its table first and its footer last. Measuring and drawing strip
 * the same trailing blanks and use the same padding, so they agree on what fits. The model is held
 * by reference: it must outlive the GridPrinter and stay unchanged during a print.
 */
#include "GridPrinter.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace tabulon {

namespace {

constexpr double kPointSize = 9;
const QColor kHeadingBackground(0xE6, 0xE6, 0xE6);
const QColor kRuleColor(0xA0, 0xA0, 0xA0);

// Fields are padded with blanks to their length; the blanks at the end take
// no room on paper and must not make a column wide or a text look cut.
QString WithoutTrailingBlanks(QString text) {
    // Leading and inner blanks stay; a text of blanks alone becomes empty.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    text.truncate(end);
    return text;
}

// Half a point, in the painter's device units.
double RuleWidth(const QPainter& painter) {
    // A point is 1/72 inch, hence 144: 600 dpi gives about 4.2 units, while 96 dpi would give 0.67
    // and is raised to 1.
    return std::max(1.0, painter.device()->logicalDpiY() / 144.0);
}

// Only the size of the printable area is taken. The painter's origin is already its top left
// corner, unless the printer is set to full page.
QRectF PageRect(QPrinter& printer) {
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    return QRectF(0, 0, paint.width(), paint.height());
}

}  // namespace

GridPrinter::GridPrinter(const QAbstractItemModel& model, QList<int> columns, QString tablePath)
    : m_model(model),
      m_columns(std::move(columns)),
      m_tablePath(std::move(tablePath)),
      m_font(QGuiApplication::font()) {
    m_font.setPointSizeF(kPointSize);
    // Copied once the size is set, so the two fonts differ in weight only.
    m_headingFont = m_font;
    m_headingFont.setBold(true);
}

GridPrinter::Measures GridPrinter::MeasuresFor(QPrinter& printer) const {
    const QFontMetricsF metrics(m_font, &printer);
    // In the order of the struct's fields: a font height of 17.5 gives rows of 25, padding of 6
    // and a footer of 35.
    return {std::ceil(metrics.height() * 1.4), std::ceil(metrics.height() * 0.3),
            std::ceil(metrics.height() * 2.0)};
}

std::vector<double> GridPrinter::ColumnWidths(QPrinter& printer) const {
    const QFontMetricsF metrics(m_font, &printer);
    const QFontMetricsF headingMetrics(m_headingFont, &printer);
    const double padding = MeasuresFor(printer).padding;
    std::vector<double> widths;
    for (int column : m_columns) {
        double widest = headingMetrics.horizontalAdvance(
            WithoutTrailingBlanks(m_model.headerData(column, Qt::Horizontal).toString()));
        // Every row is read for each column, and nothing is kept between calls, so
        // FittingOrientation and Layout each cost a full pass over the model.
        for (int row = 0; row < m_model.rowCount(); ++row) {
            const QString text = m_model.data(m_model.index(row, column)).toString();
            widest = std::max(widest, metrics.horizontalAdvance(WithoutTrailingBlanks(text)));
        }
        // Padding goes on both sides. Rounding up leaves the widest text at least its own width,
        // so it is not elided unless the column is later cut to the page.
        widths.push_back(std::ceil(widest + 2 * padding));
    }
    return widths;
}

double GridPrinter::TotalWidth(QPrinter& printer) const {
    const std::vector<double> widths = ColumnWidths(printer);
    double total = 0;
    for (double width : widths) {
        total += width;
    }
    return total;
}

QPageLayout::Orientation GridPrinter::FittingOrientation(QPrinter& printer) const {
    // A copy is turned, so the printer keeps its orientation until the caller sets the one
    // returned.
    QPageLayout page = printer.pageLayout();
    const double total = TotalWidth(printer);
    page.setOrientation(QPageLayout::Portrait);
    if (total <= page.paintRectPixels(printer.resolution()).width()) {
        return QPageLayout::Portrait;
    }
    page.setOrientation(QPageLayout::Landscape);
    if (total <= page.paintRectPixels(printer.resolution()).width()) {
        return QPageLayout::Landscape;
    }
    return printer.pageLayout().orientation();
}

GridPrintLayout GridPrinter::Layout(QPrinter& printer) const {
    const Measures measures = MeasuresFor(printer);
    const QRectF page = PageRect(printer);
    // The heading row and the footer come off first: a height of 1000 with rows of 25 and a footer
    // of 35 leaves 940, which is 37 whole rows. A result below 1 is raised by GridPrintLayout.
    const double bodyHeight = page.height() - measures.rowHeight - measures.footerHeight;
    return GridPrintLayout(ColumnWidths(printer), page.width(), m_model.rowCount(),
                           static_cast<int>(bodyHeight / measures.rowHeight));
}

void GridPrinter::Print(QPrinter& printer) const {
    const GridPrintLayout layout = Layout(printer);
    const Measures measures = MeasuresFor(printer);
    const QRectF page = PageRect(printer);
    // Both ends of the range are 0 when none is set, which gives all pages. With 5 pages, a range
    // of 4 to 9 prints 4 and 5.
    const int first = std::max(printer.fromPage(), 1);
    const int last =
        printer.toPage() > 0 ? std::min(printer.toPage(), layout.PageCount()) : layout.PageCount();
    QPainter painter(&printer);
    for (int number = first; number <= last; ++number) {
        // The painter begins on a page of its own, so a new one is asked for only between pages.
        if (number > first) {
            printer.newPage();
        }
        DrawPage(painter, page, layout, number - 1, measures);
    }
}

// Draws the heading's background and the horizontal rules first, then each column's left rule and
// texts, so that the texts lie on top. Positions from the layout go through m_columns to find the
// model's column.
void GridPrinter::DrawPage(QPainter& painter, const QRectF& page, const GridPrintLayout& layout,
                           int pageIndex, const Measures& measures) const {
    const PrintedPage& printed = layout.Pages()[pageIndex];
    const QFontMetricsF metrics(m_font, painter.device());
    const QFontMetricsF headingMetrics(m_headingFont, painter.device());
    const double rule = RuleWidth(painter);
    double width = 0;
    for (int i = 0; i < printed.columnCount; ++i) {
        width += layout.ColumnWidth(printed.firstColumn + i);
    }
    const double height = measures.rowHeight * (printed.rowCount + 1);

    painter.fillRect(QRectF(0, 0, width, measures.rowHeight), kHeadingBackground);
    painter.setPen(QPen(kRuleColor, rule));
    for (int row = 0; row <= printed.rowCount + 1; ++row) {
        painter.drawLine(QLineF(0, row * measures.rowHeight, width, row * measures.rowHeight));
    }

    double x = 0;
    for (int i = 0; i < printed.columnCount; ++i) {
        const int column = m_columns[printed.firstColumn + i];
        const double columnWidth = layout.ColumnWidth(printed.firstColumn + i);
        // Set again for each column, because the texts of the one before left the pen black.
        painter.setPen(QPen(kRuleColor, rule));
        painter.drawLine(QLineF(x, 0, x, height));
        // A column that was cut to the page has less room than its widest text needs; elidedText
        // then shortens what does not fit.
        const double textWidth = columnWidth - 2 * measures.padding;

        painter.setPen(Qt::black);
        painter.setFont(m_headingFont);
        const QString heading =
            WithoutTrailingBlanks(m_model.headerData(column, Qt::Horizontal).toString());
        painter.drawText(QRectF(x + measures.padding, 0, textWidth, measures.rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         headingMetrics.elidedText(heading, Qt::ElideRight, textWidth));

        painter.setFont(m_font);
        for (int r = 0; r < printed.rowCount; ++r) {
            const int row = printed.firstRow + r;
            const QString text =
                WithoutTrailingBlanks(m_model.data(m_model.index(row, column)).toString());
            // Body rows start one row height down, below the heading.
            const QRectF cell(x + measures.padding, (r + 1) * measures.rowHeight, textWidth,
                              measures.rowHeight);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(text, Qt::ElideRight, textWidth));
        }
        x += columnWidth;
    }
    // The loop draws left edges only; x now stands at the right edge of the last column.
    painter.setPen(QPen(kRuleColor, rule));
    painter.drawLine(QLineF(x, 0, x, height));

    DrawFooter(painter, page, pageIndex + 1, layout.PageCount(), measures);
}

void GridPrinter::DrawFooter(QPainter& painter, const QRectF& page, int pageNumber, int pageCount,
                             const Measures& measures) const {
    // Measured from the bottom of the page, so the footer keeps its place on a page with few rows.
    // Layout has left this height free.
    const double top = page.bottom() - measures.footerHeight;
    painter.setPen(QPen(kRuleColor, RuleWidth(painter)));
    painter.drawLine(QLineF(0, top + measures.padding, page.width(), top + measures.padding));

    painter.setPen(Qt::black);
    painter.setFont(m_font);
    const QFontMetricsF metrics(m_font, painter.device());
    const QString number = QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount);
    const QRectF text(0, top + measures.padding, page.width(),
                      measures.footerHeight - measures.padding);
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, number);
    // The path gets what the page number leaves, less a gap: a width of 1000, a number 150 wide
    // and padding of 6 leave 826. Eliding in the middle keeps the start of the path and the file
    // name's end.
    const double pathWidth =
        page.width() - metrics.horizontalAdvance(number) - 4 * measures.padding;
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_tablePath, Qt::ElideMiddle, pathWidth));
}

}  // namespace tabulon
