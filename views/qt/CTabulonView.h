#pragma once

#include <QTableView>

#include "GridModel.h"
#include "platform/CommandTarget.h"
#include "platform/MessageBoxReporter.h"
#include "views/ColumnClick.h"
#include "views/Grid.h"

// The main frame's only view: the result grid as a report-style list with
// headings. The display commands fill the grid; the view shows it as the
// grid's style bits and colours say.
class CTabulonView : public QTableView, public tabulon::platform::CommandTarget {
    Q_OBJECT

public:
    explicit CTabulonView(QWidget* parent = nullptr);

    // The code page chosen in View > Encoding for the session, in which every
    // listing shows and typed text is encoded; none while the choice is
    // automatic and each listing uses its table's own.
    const tabulon::CodePageInfo* ChosenCodePage() const { return m_chosenCodePage; }
    // Applies at once to the listing on display.
    void SetChosenCodePage(const tabulon::CodePageInfo* codePage);
    // The table and code page the listing on display was read with.
    const tabulon::GridSource& ListingSource() const { return m_grid.Source(); }

    // Run when the document is new; the grid keeps what it shows.
    void OnInitialUpdate();

    void OnTableInfo();
    void OnColumnDefinitions();
    void OnTableData();
    void OnGotoRecord();
    void OnQuery();
    void OnExport();
    void OnShowHelp();
    // A click on a header, with the column's logical index.
    void OnColumnClick(int column);

signals:
    // A text for the status bar's message pane, shown until the next prompt.
    void statusMessage(const QString& text);

private:
    void ApplyGridStyle();
    void ApplyColumnWidth(int column);

    tabulon::Grid m_grid;
    tabulon::GridModel m_model;
    tabulon::platform::MessageBoxReporter m_reporter;
    tabulon::SortTurns m_arrSortAscending;
    const tabulon::CodePageInfo* m_chosenCodePage = nullptr;
};
