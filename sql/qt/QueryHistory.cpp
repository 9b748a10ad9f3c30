/*
 * Keeps one folder's queries in memory and writes them to the profile when they change, the draft
 * under a key of its own. m_at is the place in the list, its size standing for the text being
 * written: Older puts that text aside on leaving the end, and Newer gives it back there.
 */
#include "QueryHistory.h"

#include <QCryptographicHash>
#include <QSettings>

#include "platform/Profile.h"

namespace tabulon::sqlwindow {

namespace {

constexpr int kKeptQueries = 100;

}  // namespace

// A folder's path may hold what the profile's keys cannot: its key is a
// digest of it.
QueryHistory::QueryHistory(const QString& folder)
    : m_key(QStringLiteral("SqlHistory/") +
            QString::fromLatin1(
                QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex())) {
    m_queries = platform::ProgramProfile().Open()->value(m_key + QStringLiteral("/Queries"))
                    .toStringList();
    m_at = static_cast<int>(m_queries.size());
}

QString QueryHistory::Draft() const {
    const QVariant draft =
        platform::ProgramProfile().Open()->value(m_key + QStringLiteral("/Draft"));
    // A draft kept as an empty text still counts, so the last query does not replace it.
    if (draft.isValid()) {
        return draft.toString();
    }
    return m_queries.isEmpty() ? QString() : m_queries.back();
}

void QueryHistory::KeepDraft(const QString& text) const {
    platform::ProgramProfile().Open()->setValue(m_key + QStringLiteral("/Draft"), text);
}

void QueryHistory::Add(const QString& query) {
    // Just the newest is compared: A, B, A keeps all three.
    if (m_queries.isEmpty() || m_queries.back() != query) {
        m_queries.push_back(query);
        while (m_queries.size() > kKeptQueries) {
            m_queries.pop_front();
        }
        platform::ProgramProfile().Open()->setValue(m_key + QStringLiteral("/Queries"), m_queries);
    }
    m_at = static_cast<int>(m_queries.size());
}

std::optional<QString> QueryHistory::Older(const QString& current) {
    if (m_at == 0) {
        return std::nullopt;
    }
    if (m_at == m_queries.size()) {
        m_writing = current;
    }
    // With three queries and m_at at 3, this gives the one at 2 and leaves m_at there.
    return m_queries[--m_at];
}

std::optional<QString> QueryHistory::Newer() {
    if (m_at >= m_queries.size()) {
        return std::nullopt;
    }
    ++m_at;
    return m_at == m_queries.size() ? m_writing : m_queries[m_at];
}

}  // namespace tabulon::sqlwindow
