#include "CTabulonView.h"

#include <QHeaderView>

#include "CHelpDlg.h"
#include "DisplayCommands.h"
#include "TablePath.h"
#include "resource.h"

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

    connect(&m_model, &tabulon::GridModel::styleChanged, this, &CTabulonView::ApplyGridStyle);
    connect(&m_model, &tabulon::GridModel::columnWidthChanged, this,
            &CTabulonView::ApplyColumnWidth);
    ApplyGridStyle();

    using namespace tabulon::res;
    MapCommand(ID_TABLE_INFO, [this] { OnTableInfo(); });
    MapCommand(ID_COLUMN_DEFINITIONS, [this] { OnColumnDefinitions(); });
    MapCommand(ID_TABLE_DATA, [this] { OnTableData(); });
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
    emit statusMessage(QString::fromStdString(tabulon::DescribeCodePage(shown)));
}

void CTabulonView::OnColumnDefinitions() {
    ListColumnDefinitions(m_grid, g_strTablePath, m_reporter);
}

void CTabulonView::OnTableData() {
    ListTableData(m_grid, g_strTablePath, m_reporter);
}

void CTabulonView::SetChosenCodePage(const tabulon::CodePageInfo* codePage) {
    m_chosenCodePage = codePage;
    m_model.UseCodePage(codePage);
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
