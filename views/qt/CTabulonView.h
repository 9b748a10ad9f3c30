#pragma once

#include <QTableView>

#include "CommandTarget.h"
#include "Grid.h"
#include "GridModel.h"
#include "MessageBoxReporter.h"

// The main frame's only view: the result grid as a report-style list with
// headings. The display commands fill the grid; the view shows it as the
// grid's style bits and colours say.
class CTabulonView : public QTableView, public tabulon::platform::CommandTarget {
    Q_OBJECT

public:
    explicit CTabulonView(QWidget* parent = nullptr);

    // Run when the document is new; the grid keeps what it shows.
    void OnInitialUpdate();

    void OnTableInfo();
    void OnColumnDefinitions();
    void OnTableData();
    void OnShowHelp();

private:
    void ApplyGridStyle();
    void ApplyColumnWidth(int column);

    tabulon::Grid m_grid;
    tabulon::GridModel m_model;
    tabulon::platform::MessageBoxReporter m_reporter;
};
