/*
 * Each call reads the list afresh from the profile, and a change is made on that copy and written
 * back whole.
 */
#include "RecentTables.h"

#include <QFileInfo>
#include <QSettings>

namespace {

constexpr int kSize = 8;
const QString kKey = QStringLiteral("Recent Tables/Paths");

}  // namespace

QStringList RecentTables::Paths() const {
    return m_profile.Open()->value(kKey).toStringList().mid(0, kSize);
}

void RecentTables::Add(const QString& path) const {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = Paths();
    // The older entry goes before the new one is added, so putting a listed path first again
    // pushes no other entry out.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    Write(paths.mid(0, kSize));
}

void RecentTables::Remove(const QString& path) const {
    QStringList paths = Paths();
    if (paths.removeAll(QFileInfo(path).absoluteFilePath()) > 0) {
        Write(paths);
    }
}

void RecentTables::Write(const QStringList& paths) const {
    m_profile.Open()->setValue(kKey, paths);
}
