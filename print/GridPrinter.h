#pragma once

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <vector>

#include "GridPrintLayout.h"

class QAbstractItemModel;
class QPainter;
class QPrinter;
class QRectF;

namespace tabulon {

// Prints a listing as the view shows it: the model's columns in the given
// order (the header's visual order) under their headings, the rows from top
// to bottom, the headings again on every page, and a footer with the table's
// path and "Page N of M". Texts come from the model, so they are decoded as on
// screen. Knows no dialog: any QPrinter will do, a PDF file's among them.
class GridPrinter {
public:
    GridPrinter(const QAbstractItemModel& model, QList<int> columns, QString tablePath);

    // Portrait when the columns fit the printer's page upright, landscape when
    // they fit it only turned, else the printer's own orientation: too wide
    // either way, they go on in bands.
    QPageLayout::Orientation FittingOrientation(QPrinter& printer) const;
    // The pages for the printer's page size and orientation as they are now.
    GridPrintLayout Layout(QPrinter& printer) const;
    // Prints the pages of the printer's page range, all when it has none.
    void Print(QPrinter& printer) const;

private:
    struct Measures {
        double rowHeight;
        double padding;
        double footerHeight;
    };

    Measures MeasuresFor(QPrinter& printer) const;
    std::vector<double> ColumnWidths(QPrinter& printer) const;
    double TotalWidth(QPrinter& printer) const;
    void DrawPage(QPainter& painter, const QRectF& page, const GridPrintLayout& layout,
                  int pageIndex, const Measures& measures) const;
    void DrawFooter(QPainter& painter, const QRectF& page, int pageNumber, int pageCount,
                    const Measures& measures) const;

    const QAbstractItemModel& m_model;
    QList<int> m_columns;
    QString m_tablePath;
    QFont m_font;
    QFont m_headingFont;
};

}  // namespace tabulon
