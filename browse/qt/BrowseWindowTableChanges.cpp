#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "BrowseModel.h"
#include "BrowseWindow.h"
#include "BrowsedTable.h"
#include "FileWatch.h"
#include "FilterBar.h"
#include "NoticeBar.h"
#include "RecordDetails.h"
#include "RowsTarget.h"
#include "records/ColumnSample.h"

namespace tabulon::browse {

namespace {

// Watchers tell of every write of a burst: the look waits for the burst.
constexpr int kBurstMs = 100;
// How long a file is still before the survey reads it again.
constexpr int kStillMs = 1000;
// How long the status bar says how many records came.
constexpr int kNewRecordsShownMs = 8000;

// Whether the rows of one reading of a table are rows of another: the same
// fields in the same places.
bool SameColumns(const Table& one, const Table& other) {
    const auto same = [](const Column& a, const Column& b) {
        return a.name == b.name && a.type == b.type && a.length == b.length &&
               a.decimals == b.decimals && a.flags == b.flags && a.offset == b.offset &&
               a.hidden == b.hidden;
    };
    return one.Format() == other.Format() &&
           std::equal(one.Columns().begin(), one.Columns().end(), other.Columns().begin(),
                      other.Columns().end(), same);
}

QString NewRecords(std::int64_t count) {
    return count == 1 ? QStringLiteral("1 new record")
                      : QStringLiteral("%1 new records").arg(Count(count));
}

}  // namespace

// A watch follows the file it was set on: a file renamed over the table or
// deleted is told of (its link count drops) but watched no more, so the
// watch is set again on the file that is there now. Watchers miss changes on
// network shares: the file is looked at on a timer as well, and whenever the
// window or the program gains focus.
void BrowseWindow::WatchTable() {
    if (Table::ReadFromCopy(m_path)) {
        return;
    }
    if (!m_watch) {
        m_watch = new FileWatch(this);
        m_lookSoon = new QTimer(this);
        m_lookSoon->setSingleShot(true);
        m_lookSoon->setInterval(kBurstMs);
        connect(m_lookSoon, &QTimer::timeout, this, &BrowseWindow::LookAtTableNow);
        connect(m_watch, &FileWatch::changed, m_lookSoon, qOverload<>(&QTimer::start));
        m_lookTimer = new QTimer(this);
        m_lookTimer->setInterval(kLookIntervalMs);
        connect(m_lookTimer, &QTimer::timeout, this, &BrowseWindow::LookAtTableNow);
        m_lookTimer->start();
        m_stillTimer = new QTimer(this);
        m_stillTimer->setSingleShot(true);
        m_stillTimer->setInterval(kStillMs);
        connect(m_stillTimer, &QTimer::timeout, this, [this] {
            if (records::LookAtFile(m_path).SameAs(m_seen)) {
                StartSurvey();
            } else {
                m_stillTimer->start();
            }
        });
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) {
                        LookAtTableNow();
                    }
                });
    }
    m_watch->Watch(QFile::decodeName(m_path.c_str()));
    m_watch->WatchFolder(false);
}

// A change found while a sort or filter runs waits for it: the job reads
// the table as it was, and its rows are shown first.
void BrowseWindow::LookAtTableNow() {
    if (!WatchesTable() || m_looksHeld > 0) {
        return;
    }
    const records::FileLook now = records::LookAtFile(m_path);
    const records::TableChange change = records::CompareLooks(m_seen, now, m_cache->RowCount());
    if (change == records::TableChange::Unchanged) {
        return;
    }
    if (change == records::TableChange::Gone) {
        if (m_seen.present) {
            m_seen = now;
            // Watched while the table is gone from it, to tell when it is
            // back: a watch on a folder of many files can take the kernel a
            // while to set.
            m_watch->WatchFolder(true);
            ChangeBar().Tell(QStringLiteral(
                "The table is no longer on disk; the records read before are still shown."));
        }
        return;
    }
    if (m_rows->Busy()) {
        m_lookWhenSettled = true;
        return;
    }
    ReadTableAgain(change);
}

// The file may have changed again between the look and the open: the file
// opened says what became of the table. One that cannot be opened now is
// tried again at the next look. The table read before goes once the jobs
// reading it have ended, and with it its descriptor.
void BrowseWindow::ReadTableAgain(records::TableChange change) {
    Result<Table> table = Table::Open(m_path);
    if (!table) {
        return;
    }
    const records::FileLook seen = records::LookAtOpenFile(table->Descriptor());
    const std::int64_t before = m_cache->RowCount();
    change = records::CompareLooks(m_seen, seen, before);
    if (change == records::TableChange::Unchanged || change == records::TableChange::Gone) {
        return;
    }
    const bool sameColumns = SameColumns(*m_table, *table);
    const bool kept = sameColumns && (change == records::TableChange::Appended ||
                                      change == records::TableChange::ChangedInPlace);
    if (!sameColumns) {
        change = records::TableChange::Replaced;
    }
    if (!kept) {
        // Another file may name another code page, or its texts tell another.
        m_codePageOfTexts = ReadCodePageOfTexts(*table);
        m_tableCodePage = m_codePageOfTexts.Confident();
        NameTablesOwnCodePage();
        m_codePagePane->setText(QString::fromStdString(DescribeCodePage(ShownCodePage())));
    }
    auto browsed = std::make_shared<BrowsedTable>(std::move(*table), *ShownCodePage().info);
    browsed->rows.Continue(m_rows->Generation(), kept ? m_rows->Shown() : records::RowsState{});
    m_browsed = std::move(browsed);
    m_table = m_browsed->table.get();
    m_cache = &m_browsed->cache;
    m_rows = &m_browsed->rows;
    m_identity = seen.identity;
    m_seen = seen;
    m_details->UseTable(m_browsed->table);
    const std::shared_ptr<records::RowCache> cache(m_browsed, m_cache);
    if (kept) {
        m_filterBar->UseColumns(m_cache->Columns());
        m_model->UseCache(cache);
        const std::int64_t appended = m_cache->RowCount() - before;
        if (appended > 0) {
            ShowNewRecords(appended);
            TellCoverage(before);
        }
        // A profile under way is left to end, so that one of a table that
        // keeps growing is ever shown.
        if (!m_profiling) {
            StartProfile();
        }
    } else {
        m_model->ShowTable(cache);
        QStringList names;
        for (int shown = 0; shown < m_model->columnCount(); ++shown) {
            names << m_model->headerData(shown, Qt::Horizontal).toString();
        }
        m_filterBar->Reset(m_cache->Columns(), names);
        m_view->horizontalHeader()->setSortIndicatorShown(false);
        HideCoverage();
        // Other columns, each in its place and shown as on opening, the
        // first current.
        if (!sameColumns) {
            QHeaderView& header = *m_view->horizontalHeader();
            for (int logical = 0; logical < header.count(); ++logical) {
                header.moveSection(header.visualIndex(logical), logical);
                header.showSection(logical);
            }
            m_view->GoToColumn(0);
            m_view->FitColumns(records::SampleRows(*m_table, m_cache->Columns(),
                                                   m_cache->RowCount(), m_cache->Decoder()));
            RestoreColumnArrangement();
        }
        ChangeBar().Tell(
            change == records::TableChange::CutShort
                ? QStringLiteral("The table was cut short on disk and has been read again.")
                : QStringLiteral("The table was replaced on disk and has been read again."));
        StartProfile();
    }
    WatchTable();
    ShowRowCount();
    ShowCurrentRecord(m_view->CurrentRecord());
    SurveyWhenStill();
}

void BrowseWindow::TellCoverage(std::int64_t before) {
    const records::RowsState& shown = m_rows->Shown();
    if (!shown.matches && !shown.sort) {
        return;
    }
    m_covered = m_covered.value_or(before);
    const QString how = !shown.sort     ? QStringLiteral("Filtered")
                        : shown.matches ? QStringLiteral("Filtered and sorted")
                                        : QStringLiteral("Sorted");
    CoverageBar().Tell(
        QStringLiteral("%1 over the first %2 records; %3 since.")
            .arg(how, Count(*m_covered), NewRecords(m_cache->RowCount() - *m_covered)));
}

// The bars are made once there is something to tell, below the problems
// bar: the table changed, then what the rows shown cover.
NoticeBar& BrowseWindow::ChangeBar() {
    if (!m_changeBar) {
        m_changeBar = new NoticeBar(QStringLiteral("Table changed on disk"), QString());
        m_changeBar->setObjectName(QStringLiteral("tableChanged"));
        m_bars->insertWidget(m_bars->indexOf(m_problemsBar) + 1, m_changeBar);
    }
    return *m_changeBar;
}

NoticeBar& BrowseWindow::CoverageBar() {
    if (!m_coverageBar) {
        m_coverageBar = new NoticeBar(QStringLiteral("Rows shown"), QStringLiteral("&Refresh"));
        m_coverageBar->setObjectName(QStringLiteral("rowsCoverage"));
        connect(m_coverageBar, &NoticeBar::actionChosen, this, &BrowseWindow::Refresh);
        QWidget* above = m_changeBar ? static_cast<QWidget*>(m_changeBar) : m_problemsBar;
        m_bars->insertWidget(m_bars->indexOf(above) + 1, m_coverageBar);
    }
    return *m_coverageBar;
}

void BrowseWindow::HideCoverage() {
    m_covered.reset();
    if (m_coverageBar) {
        m_coverageBar->hide();
    }
}

void BrowseWindow::Refresh() {
    HideCoverage();
    if (m_rows->Shown().matches) {
        ApplyFilter();
    } else {
        Apply(m_rows->SortAgain());
    }
}

void BrowseWindow::SurveyWhenStill() {
    m_surveyJob.Stop();
    m_survey.reset();
    m_stillTimer->start();
}

void BrowseWindow::ShowNewRecords(std::int64_t appended) {
    if (!m_newRecordsShown) {
        m_newRecordsShown = new QTimer(this);
        m_newRecordsShown->setSingleShot(true);
        connect(m_newRecordsShown, &QTimer::timeout, m_newRecordsPane, &QWidget::hide);
    }
    m_newRecordsPane->setText(NewRecords(appended));
    m_newRecordsPane->show();
    m_newRecordsShown->start(kNewRecordsShownMs);
}

bool BrowseWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        LookAtTableNow();
    }
    return QMainWindow::event(event);
}

}  // namespace tabulon::browse
