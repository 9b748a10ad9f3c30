#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tabulon::sqlwindow {

// The queries run over one folder, oldest first, and the text last left in
// the editor there, kept in the program's profile between sessions. Going
// back from the text being written keeps it, to come back to at the end.
class QueryHistory {
public:
    explicit QueryHistory(const QString& folder);

    const QStringList& Queries() const { return m_queries; }
    // The text the editor held when the window last closed, else the last
    // query run.
    QString Draft() const;
    void KeepDraft(const QString& text) const;
    // A query run: the newest, once, and the end of the history again.
    void Add(const QString& query);

    // The query before the one shown (current, when that is the text being
    // written) and the one after it; none at either end.
    std::optional<QString> Older(const QString& current);
    std::optional<QString> Newer();

private:
    QString m_key;
    QStringList m_queries;
    int m_at = 0;  // m_queries.size(): the text being written
    QString m_writing;
};

}  // namespace tabulon::sqlwindow
