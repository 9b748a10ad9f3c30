#include "CTabulonView.h"

#include <QHeaderView>
#include <QScrollBar>

#include "CGotoDlg.h"
#include "CQueryDlg.h"
#include "SelectionInRowState.h"
#include "export/qt/CExportDlg.h"
#include "res/resource.h"
#include "shell/CHelpDlg.h"
#include "table/CodePageOfTexts.h"
#include "table/LoadTableLayout.h"
#include "table/TablePath.h"
#include "views/DisplayCommands.h"
#include "views/GotoRecord.h"
#include "views/GridOperations.h"
#include "views/Query.h"

using tabulon::kFullRowSelect;
using tabulon::kGridLines;
using tabulon::kHeaderDragDrop;

CTabulonView::CTabulonView(QWidget* parent) : QTableView(parent), m_model(m_grid) {
    setObjectName(QStringLiteral("resultGrid"));
    setAccessibleName(QStringLiteral("Result grid"));
    setModel(&m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Rows are ordered by the grid's own sort, never by Qt's through the model.
    setSortingEnabled(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CTabulonView::OnColumnClick);

    connect(&m_model, &tabulon::GridModel::styleChanged, this, &CTabulonView::ApplyGridStyle);
    connect(&m_model, &tabulon::GridModel::columnWidthChanged, this,
            &CTabulonView::ApplyColumnWidth);
    ApplyGridStyle();

    using namespace tabulon::res;
    MapCommand(ID_TABLE_INFO, [this] { OnTableInfo(); });
    MapCommand(ID_COLUMN_DEFINITIONS, [this] { OnColumnDefinitions(); });
    MapCommand(ID_TABLE_DATA, [this] { OnTableData(); });
    MapCommand(ID_GOTO_RECORD, [this] { OnGotoRecord(); });
    MapCommand(ID_QUERY, [this] { OnQuery(); });
    MapCommand(ID_EXPORT, [this] { OnExport(); });
    MapCommand(ID_SHOW_HELP, [this] { OnShowHelp(); });
}

void CTabulonView::OnInitialUpdate() {
    horizontalHeader()->show();
}

void CTabulonView::OnTableInfo() {
    if (!ListTableInformation(m_grid, g_strTablePath, m_reporter)) {
        return;
    }
    const tabulon::CodePage shown =
        m_chosenCodePage ? tabulon::CodePage{m_chosenCodePage, tabulon::CodePageSource::Chosen}
                         : m_grid.Source().codePage;
    std::string message = tabulon::DescribeCodePage(shown);
    // The listings keep the default; the texts' reading is only suggested.
    if (shown.source == tabulon::CodePageSource::Default) {
        if (tabulon::Result<tabulon::Table> table = tabulon::Table::Open(g_strTablePath)) {
            const tabulon::CodePageOfTexts read = tabulon::ReadCodePageOfTexts(*table);
            if (read.guess && read.guess->confident && read.Best().info != shown.info) {
                message += std::string("; its texts read as code page ") + read.Best().info->label +
                           " (View > Encoding)";
            }
        }
    }
    emit statusMessage(QString::fromStdString(message));
}

void CTabulonView::OnColumnDefinitions() {
    ListColumnDefinitions(m_grid, g_strTablePath, m_reporter);
}

void CTabulonView::OnTableData() {
    ListTableData(m_grid, g_strTablePath, m_reporter);
}

// The path is checked before the dialog shows; a Cancel still finishes the
// grid, so the listing on display can have its headers dragged.
void CTabulonView::OnGotoRecord() {
    if (!tabulon::CheckTablePath(g_strTablePath, m_reporter)) {
        return;
    }
    CGotoDlg dialog;
    if (dialog.exec() != QDialog::Accepted) {
        tabulon::FinishGrid(m_grid);
        return;
    }
    tabulon::ListRecordsFrom(m_grid, g_strTablePath, dialog.RecordNumber(), m_reporter);
}

// The text typed is matched as the bytes the table holds for it: in the code
// page chosen for the session, else in the table's own, which the table opened
// before the dialog tells. A failure to open it shows after the dialog, where
// the load's messages belong.
void CTabulonView::OnQuery() {
    if (!tabulon::CheckTablePath(g_strTablePath, m_reporter)) {
        return;
    }
    const std::string path = g_strTablePath;
    tabulon::Result<tabulon::ClassicTable> opened = tabulon::ClassicTable::OpenFile(path);
    const tabulon::CodePageInfo& codePage =
        m_chosenCodePage ? *m_chosenCodePage : *tabulon::DetectOpenedCodePage(opened, path).info;
    CQueryDlg dialog(codePage);
    if (dialog.exec() != QDialog::Accepted) {
        tabulon::FinishGrid(m_grid);
        return;
    }
    tabulon::ListMatchingRecords(m_grid, tabulon::TableSource(path, std::move(opened)),
                                 dialog.CriteriaBytes(), m_reporter);
}

// The list stays scrolled where it was, even when the current row moves out
// of sight: the rows move, not the view.
void CTabulonView::OnColumnClick(int column) {
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    tabulon::StoreRowSelection(*selectionModel(), m_grid);
    tabulon::SortOnColumnClick(m_grid, m_arrSortAscending, column, m_reporter);
    tabulon::RestoreRowSelection(m_grid, *selectionModel());
    horizontalScrollBar()->setValue(scrolled.x());
    verticalScrollBar()->setValue(scrolled.y());
    viewport()->update();
}

void CTabulonView::SetChosenCodePage(const tabulon::CodePageInfo* codePage) {
    m_chosenCodePage = codePage;
    m_model.UseCodePage(codePage);
}

// The message names the toolbar's Open icon, unlike the load's own check.
void CTabulonView::OnExport() {
    if (g_strTablePath.empty()) {
        m_reporter.ShowMessage("You must select a dBase file name first,\n click on Open icon.");
        return;
    }
    CExportDlg dialog(m_chosenCodePage);
    dialog.exec();
}

void CTabulonView::OnShowHelp() {
    CHelpDlg dialog;
    dialog.exec();
}

void CTabulonView::ApplyGridStyle() {
    const std::uint32_t style = m_grid.ExtendedStyle();
    setShowGrid((style & kGridLines) != 0);
    setSelectionBehavior((style & kFullRowSelect) ? QAbstractItemView::SelectRows
                                                  : QAbstractItemView::SelectItems);
    horizontalHeader()->setSectionsMovable((style & kHeaderDragDrop) != 0);
}

void CTabulonView::ApplyColumnWidth(int column) {
    const int width = m_grid.Column(column).width;
    horizontalHeader()->resizeSection(column,
                                      width < 0 ? horizontalHeader()->defaultSectionSize() : width);
}
