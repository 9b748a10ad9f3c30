/*
 * Turns what the user does with columns and cells into filters, a stored column arrangement and
 * background profiles. Choices of values from a cell, the checklist or the profile pane end in one
 * condition handed to the filter bar. Columns are addressed in two ways: by logical index, which
 * is also the index into the cache's columns, and by place on screen, which the header translates.
 * Profiles run in a job that posts back through a mailbox, and a generation number decides whether
 * a posted result still counts.
 */
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "BrowseModel.h"
#include "BrowseWindow.h"
#include "BrowsedTable.h"
#include "ColumnProfilePane.h"
#include "FilterBar.h"
#include "RowsTarget.h"
#include "ValueChecklist.h"
#include "export/qt/ExportProgressDialog.h"
#include "platform/Profile.h"
#include "records/RowFilter.h"
#include "records/ValueMember.h"
#include "table/FieldType.h"

namespace tabulon::browse {

namespace {

// How many of a column's most frequent values its profile lists.
constexpr std::size_t kProfiledValues = 1000;
// How long the user stays on a column before it is profiled.
constexpr int kProfileWaitMs = 300;

// Where the columns' order and the hidden ones are kept, under each
// table's path.
const QString kColumnsKey = QStringLiteral("Browse/Columns/");

// A member as the filter bar says it.
QString MemberShown(const records::Member& member) {
    switch (member.kind) {
        case records::Member::Kind::Null: return QStringLiteral("(blank)");
        case records::Member::Kind::Logical:
            return member.logical ? QStringLiteral("true") : QStringLiteral("false");
        case records::Member::Kind::Text:
        case records::Member::Kind::Number: break;
    }
    return QString::fromStdString(member.text);
}

}  // namespace

// The condition keeps a pointer to the column, so the column must belong to the reading of the
// table now in use. Excluding the one value Oslo from CITY is said as "CITY ≠ Oslo"; excluding
// three values is said as "CITY: not 3 values".
void BrowseWindow::FilterToValues(const Column& column, std::vector<records::Member> members,
                                  bool exclude) {
    const QString name = QString::fromStdString(m_cache->Decoder().ToUtf8(column.name));
    const QString said =
        members.size() == 1
            ? QStringLiteral("%1 %2 %3")
                  .arg(name, exclude ? QStringLiteral("\u2260") : QStringLiteral("="),
                       MemberShown(members.front()))
            : QStringLiteral("%1: %2%3 values")
                  .arg(name, exclude ? QStringLiteral("not ") : QString(),
                       Count(static_cast<std::int64_t>(members.size())));
    records::Condition condition;
    condition.column = &column;
    condition.kind = exclude ? records::MatchKind::NotIn : records::MatchKind::In;
    // Moved only now: the text above still needed the first member and the count.
    condition.members = std::move(members);
    m_filterBar->AddValueFilter(std::move(condition), said);
}

void BrowseWindow::OnColumnChosen(int column, ColumnChoice choice) {
    QHeaderView& header = *m_view->horizontalHeader();
    switch (choice) {
        case ColumnChoice::FilterToValues: OnFilterToValues(column); break;
        case ColumnChoice::Hide:
            // One column stays, for the view to show the records in.
            if (header.count() - header.hiddenSectionCount() > 1) {
                header.hideSection(column);
            }
            // Both calls read the hidden state from the header, so they come after it has changed.
            KeepColumnArrangement();
            OfferProfileColumns();
            break;
        case ColumnChoice::ShowAll:
            // Only hiding is undone; columns the user has moved stay where they are.
            for (int shown = 0; shown < header.count(); ++shown) {
                header.showSection(shown);
            }
            KeepColumnArrangement();
            OfferProfileColumns();
            break;
        case ColumnChoice::Profile:
            // The order matters: StartProfile takes the view's current column and returns early
            // while the dock is hidden, so the column is made current and the dock shown first.
            m_view->GoToColumn(column);
            m_profileDock->show();
            m_profileDock->raise();
            StartProfile();
            break;
    }
}

void BrowseWindow::OnCellChosen(TableCell cell, CellChoice choice) {
    if (choice == CellChoice::Copy) {
        OnCopy();
        return;
    }
    const Column& column = *m_cache->Columns()[static_cast<std::size_t>(cell.column)];
    // Declared out here because the record is a view that may lie in this buffer, and it is
    // decoded further down.
    std::vector<char> buffer;
    // The cell's position is a row on screen; RecordOf turns it into the record's number, which
    // differs once rows are sorted or filtered.
    const std::optional<std::string_view> record =
        m_table->RecordAt(m_model->RecordOf(cell.position), buffer);
    if (!record) {
        return;
    }
    const std::optional<records::Member> member =
        records::MemberOf(DecodeField(column, *record, m_table->Decoding()), m_cache->Decoder());
    if (!member) {
        statusBar()->showMessage(
            QStringLiteral("Binary and unreadable values cannot be filtered to."), 8000);
        return;
    }
    FilterToValues(column, {*member}, choice == CellChoice::ExcludeValue);
}

// The values are counted over every record, so that a value filtered out
// can be checked again; where they are more than are listed, a search looks
// among the records whose value contains its text.
void BrowseWindow::OnFilterToValues(int shown) {
    // Held until the method returns: the dialogs below run event loops, and a look at the table
    // during one could replace the cache and, with it, the column referred to here.
    const LooksHeld held(*this);
    const Column& column = *m_cache->Columns()[static_cast<std::size_t>(shown)];
    // Counts the column's values over the records the filter lets through, or over all of them for
    // a null filter. A count that was stopped or ran out of memory gives nothing, so callers never
    // list partial counts.
    const auto count =
        [this, &column](const records::RowFilter* filter) -> std::optional<records::ColumnProfile> {
        records::ProfileRequest request;
        request.columns = {&column};
        request.filter = filter;
        request.top = kProfiledValues;
        // Blanks are counted like other values, so that the checklist can offer "(blank)".
        request.nullsAmongTop = true;
        const records::TextCollation collation;
        // Outlives the block below, which ends the progress dialog before the result is looked at.
        records::Profiles profiles;
        {
            ExportProgressDialog progress(this, QStringLiteral("Counting the values"));
            profiles = records::ProfileColumns(*m_table, request, collation,
                                               m_cache->ShownCodePage(), progress.AsProgress());
        }
        if (profiles.end == records::JobEnd::OutOfMemory) {
            statusBar()->showMessage(QStringLiteral("Not enough memory to count the values"), 8000);
        }
        if (profiles.end != records::JobEnd::Done) {
            return std::nullopt;
        }
        // One column was asked for, so the first profile is its own.
        return std::move(profiles.columns.front());
    };
    // The checklist opens as the column's value filter in force has it: its
    // members checked and the others not, or the other way round.
    const records::Condition* inForce = m_filterBar->ValueFilterOf(column);
    const bool excluding = inForce && inForce->kind == records::MatchKind::NotIn;
    std::vector<std::string> members;  // their keys, in order
    if (inForce) {
        for (const records::Member& member : inForce->members) {
            members.push_back(records::MemberKey(member));
        }
        // Sorted for the binary searches below, which compare members by their keys.
        std::sort(members.begin(), members.end());
    }
    // What no member can name cannot be checked either.
    const auto listed = [this, inForce, excluding,
                         &members](const records::ColumnProfile& profile) {
        std::vector<ChecklistValue> values;
        for (const records::CountedValue& counted : profile.top) {
            if (std::optional<records::Member> member =
                    records::MemberOf(counted.value, m_cache->Decoder())) {
                const bool named =
                    std::binary_search(members.begin(), members.end(), records::MemberKey(*member));
                // Without a filter each value is checked. With "in A", A is named and not
                // excluding, so it is checked and B is not; with "not in A", the two swap. The
                // text is made before the member is moved, as a braced list is evaluated from left
                // to right.
                values.push_back({MemberShown(*member), counted.count, std::move(*member),
                                  !inForce || named != excluding});
            }
        }
        return values;
    };
    const std::optional<records::ColumnProfile> profile = count(nullptr);
    if (!profile) {
        return;
    }
    std::vector<ChecklistValue> values = listed(*profile);
    std::int64_t counted = 0;
    for (const ChecklistValue& value : values) {
        counted += value.count;
    }
    // True only if the list accounts for each record. With 500 records and listed counts adding up
    // to 498, say because two values have no member, the list is taken as incomplete. The same
    // happens when there are more distinct values than are listed.
    const bool every = profile->exact && counted == profile->records;
    // The filter's members past the values listed are listed after them.
    if (inForce && !every) {
        // Keys of what is already listed, so that no member is listed twice.
        std::vector<std::string> shownKeys;
        for (const ChecklistValue& value : values) {
            shownKeys.push_back(records::MemberKey(value.member));
        }
        std::sort(shownKeys.begin(), shownKeys.end());
        records::Condition unlisted;
        unlisted.column = &column;
        // Matches the members themselves even when the filter in force excludes them, since it is
        // their own records that are to be counted.
        unlisted.kind = records::MatchKind::In;
        for (const records::Member& member : inForce->members) {
            if (!std::binary_search(shownKeys.begin(), shownKeys.end(),
                                    records::MemberKey(member))) {
                unlisted.members.push_back(member);
            }
        }
        // With no member left over, no second count is run. A member whose value no record holds
        // comes back without a count and so is not listed.
        std::optional<records::RowFilter> holding =
            unlisted.members.empty() ? std::nullopt
                                     : records::RowFilter::Make(*m_table, {std::move(unlisted)},
                                                                true, m_cache->ShownCodePage());
        if (const std::optional<records::ColumnProfile> found =
                holding ? count(&*holding) : std::nullopt) {
            for (ChecklistValue& value : listed(*found)) {
                values.push_back(std::move(value));
            }
        }
    }
    // Nothing returned means the search could not be finished; an empty list means it found no
    // value. The references captured stay good because the checklist is run and done with inside
    // this method.
    const auto searchAll = [this, &column, &count, &listed](
                               const QString& text) -> std::optional<std::vector<ChecklistValue>> {
        std::optional<records::RowFilter> containing = records::RowFilter::Make(
            *m_table,
            {records::Condition{&column, records::MatchKind::Contains, text.toStdString()}}, true,
            m_cache->ShownCodePage());
        const std::optional<records::ColumnProfile> found =
            containing ? count(&*containing) : std::nullopt;
        if (!found) {
            return std::nullopt;
        }
        return listed(*found);
    };
    ValueChecklist checklist(m_model->headerData(shown, Qt::Horizontal).toString(),
                             std::move(values), every, excluding, searchAll, this);
    if (checklist.exec() != QDialog::Accepted) {
        return;
    }
    ValueChecklist::Chosen chosen = checklist.Choice();
    // Nothing is left out, so a filter would only let every record through: the column's value
    // filter is taken away instead.
    if ((chosen.every || chosen.othersShown) && chosen.notIn.empty()) {
        m_filterBar->RemoveValueFilterOf(column);
    } else if (chosen.othersShown || (chosen.every && chosen.notIn.size() < chosen.in.size())) {
        FilterToValues(column, std::move(chosen.notIn), true);
    } else {
        FilterToValues(column, std::move(chosen.in), false);
    }
}

namespace {

// A table's key among the kept arrangements: its whole path, as one key.
QString ArrangementKey(const std::string& path) {
    // Percent-encoding turns the path's slashes into %2F, which keeps the settings from taking
    // them for groups: /data/a.dbf is kept under Browse/Columns/%2Fdata%2Fa.dbf. The absolute path
    // gives one key however the table was named on opening.
    return kColumnsKey + QString::fromLatin1(QUrl::toPercentEncoding(
                             QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath()));
}

}  // namespace

// The columns by their names as stored, in their order on screen, the
// hidden ones marked with a leading "-".
void BrowseWindow::KeepColumnArrangement() const {
    const QHeaderView& header = *m_view->horizontalHeader();
    QStringList kept;
    for (int visual = 0; visual < header.count(); ++visual) {
        // Walked by place on screen, so the list's order is the arrangement. Columns A, B, C with
        // C moved to the front and B hidden are kept as C, A, -B.
        const int logical = header.logicalIndex(visual);
        // Latin-1 maps each byte to one character, so a stored name comes back the same whatever
        // code page is shown.
        kept << (header.isSectionHidden(logical) ? QStringLiteral("-") : QString()) +
                    QString::fromLatin1(
                        m_cache->Columns()[static_cast<std::size_t>(logical)]->name);
    }
    platform::ProgramProfile().Open()->setValue(ArrangementKey(m_path), kept);
}

// Kept for a table of other columns, the arrangement is left unused.
void BrowseWindow::RestoreColumnArrangement() {
    // A table with nothing kept gives an empty list, which the size check below turns away.
    const QStringList kept =
        platform::ProgramProfile().Open()->value(ArrangementKey(m_path)).toStringList();
    const std::vector<const Column*>& columns = m_cache->Columns();
    if (kept.size() != static_cast<qsizetype>(columns.size())) {
        return;
    }
    // The whole list is matched to logical indexes before the header is touched, so an arrangement
    // that does not fit is never applied in part.
    std::vector<int> order;
    for (const QString& name : kept) {
        const QString plain = name.startsWith(QLatin1Char('-')) ? name.mid(1) : name;
        const auto column = std::find_if(columns.begin(), columns.end(), [&plain](const Column* c) {
            return QString::fromLatin1(c->name) == plain;
        });
        // An unknown name, or one that leads to a column already placed, gives up the arrangement.
        if (column == columns.end() ||
            std::find(order.begin(), order.end(), column - columns.begin()) != order.end()) {
            return;
        }
        order.push_back(static_cast<int>(column - columns.begin()));
    }
    QHeaderView& header = *m_view->horizontalHeader();
    for (int visual = 0; visual < static_cast<int>(order.size()); ++visual) {
        // Places are filled from the left, so a move never disturbs those already settled. Each
        // move shifts the sections after it, hence the place is asked for anew: for the order 2,
        // 0, 1, the first move gives C, A, B, and A is then found at 1.
        header.moveSection(header.visualIndex(order[static_cast<std::size_t>(visual)]), visual);
        header.setSectionHidden(order[static_cast<std::size_t>(visual)],
                                kept[visual].startsWith(QLatin1Char('-')));
    }
}

// Gives logical indexes of the visible columns from left to right. A position in this list is also
// the position in the pane's list of columns, so offering and choosing must both go through it.
std::vector<int> BrowseWindow::ShownOrder() const {
    std::vector<int> order;
    const QHeaderView& header = *m_view->horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        if (!header.isSectionHidden(header.logicalIndex(visual))) {
            order.push_back(header.logicalIndex(visual));
        }
    }
    return order;
}

// The columns as the screen shows them.
void BrowseWindow::OfferProfileColumns() {
    QStringList names;
    int chosen = -1;
    for (const int offered : ShownOrder()) {
        // The number of names so far is the position this column is about to get. A current column
        // that is hidden leaves -1, none chosen.
        chosen = offered == m_view->Current().column ? static_cast<int>(names.size()) : chosen;
        names << m_model->headerData(offered, Qt::Horizontal).toString();
    }
    m_profile->OfferColumns(names, chosen);
}

void BrowseWindow::createProfileDock() {
    m_profile = new ColumnProfilePane;
    m_profileDock = new QDockWidget(QStringLiteral("Column Profile"), this);
    m_profileDock->setObjectName(QStringLiteral("columnProfileDock"));
    m_profileDock->setAccessibleName(QStringLiteral("Column profile"));
    m_profileDock->setWidget(m_profile);
    addDockWidget(Qt::RightDockWidgetArea, m_profileDock);
    // Hidden before visibilityChanged is connected, so making the dock starts no profile.
    m_profileDock->hide();
    m_profileWait = new QTimer(this);
    m_profileWait->setSingleShot(true);
    m_profileWait->setInterval(kProfileWaitMs);
    connect(m_profileWait, &QTimer::timeout, this, &BrowseWindow::StartProfile);
    // Each change of column starts the wait over: stepping through five columns quickly profiles
    // only the one stopped at.
    connect(m_view, &BrowseView::currentColumnChanged, m_profileWait, qOverload<>(&QTimer::start));
    connect(m_profileDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) {
            StartProfile();
        }
    });
    connect(m_profile, &ColumnProfilePane::columnChosen, this, [this](int offered) {
        // The pane tells a position among the visible columns, which is turned back into a logical
        // index here. Going to the column may start the wait, but StartProfile stops it, so the
        // column is profiled once and at once.
        const std::vector<int> order = ShownOrder();
        if (offered >= 0 && offered < static_cast<int>(order.size())) {
            m_view->GoToColumn(order[static_cast<std::size_t>(offered)]);
            StartProfile();
        }
    });
    // A profile made before the table was read again names a column of the
    // reading before, which may be gone: only this reading's are filtered on.
    connect(m_profile, &ColumnProfilePane::valueChosen, this,
            [this](const Column* column, const records::Member& member) {
                const std::vector<const Column*>& columns = m_cache->Columns();
                // Only the addresses are compared; the column is not read until it is known to be
                // one of this reading's.
                if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
                    FilterToValues(*column, {member}, false);
                }
            });
}

// The job holds the table and the filter itself; the columns point into
// the table it holds. What it tells reaches the pane only while no other
// profile has started since.
void BrowseWindow::StartProfile() {
    // A wait still running would start the same profile a second time.
    m_profileWait->stop();
    m_profileJob.Stop();
    // Raised even if no profile follows, so that whatever the stopped job still posts is dropped.
    const std::uint64_t generation = ++m_profileGeneration;
    m_profiling = false;
    if (!m_profileDock->isVisible() || m_model->columnCount() == 0) {
        return;
    }
    std::optional<records::RowFilter> filter;
    std::string why;
    // When the bar's filter cannot be made, the profile covers all records.
    if (!BarFilter(filter, why)) {
        filter.reset();
    }
    const int shown = m_view->Current().column;
    const Column* column = m_cache->Columns()[static_cast<std::size_t>(shown)];
    const QString name = m_model->headerData(shown, Qt::Horizontal).toString();
    OfferProfileColumns();
    m_profile->ShowWorking(name, 0, 0);
    m_profiling = true;
    m_profileJob.Start([table = m_browsed->table, column, filter = std::move(filter),
                        codePage = &m_cache->ShownCodePage(), mailbox = m_mailbox, window = this,
                        generation, name](const std::atomic<bool>& stop) {
        records::ProfileRequest request;
        request.columns = {column};
        // Points at the job's own copy of the filter, so later changes in the bar do not reach it.
        request.filter = filter ? &*filter : nullptr;
        request.top = kProfiledValues;
        request.nullsAmongTop = true;
        request.histograms = true;
        const records::TextCollation collation;
        // Told as a whole percent, once each.
        std::atomic<std::int64_t> told{-1};
        records::Profiles profiles = records::ProfileColumns(
            *table, request, collation, *codePage, [&](std::int64_t done, std::int64_t total) {
                // Whole division: of 300 records, the first two give 0 and the third gives 1. A
                // total of zero counts as 0 percent.
                const std::int64_t percent = total > 0 ? done * 100 / total : 0;
                // The exchange stores the percent and compares it in one step, so calls from
                // several threads with the same percent post it once. Without this, each call
                // would queue a message to the window.
                if (told.exchange(percent) != percent) {
                    mailbox->Post([window, generation, name, done, total] {
                        // Checked when the message is handled, since another profile may have
                        // started after it was posted.
                        if (generation == window->m_profileGeneration) {
                            window->m_profile->ShowWorking(name, done, total);
                        }
                    });
                }
                // Returning false asks the profiling to stop.
                return !stop.load();
            });
        mailbox->Post([window, generation, profiles = std::move(profiles)] {
            window->ShowProfile(generation, profiles);
        });
    });
}

void BrowseWindow::ShowProfile(std::uint64_t generation, const records::Profiles& profiles) {
    // Must come before the flag is cleared: a late result would otherwise mark the profile now
    // running as ended, and ReadTableAgain, which leaves a running one to finish, would start it
    // over.
    if (generation != m_profileGeneration) {
        return;
    }
    m_profiling = false;
    switch (profiles.end) {
        case records::JobEnd::Done:
            m_profile->ShowProfile(profiles.columns.front(), m_cache->Decoder());
            break;
        case records::JobEnd::Stopped: m_profile->ShowStopped(); break;
        case records::JobEnd::OutOfMemory: m_profile->ShowOutOfMemory(); break;
    }
}

}  // namespace tabulon::browse
