/*
 * Keeps recent paths in memory and copies them to and from numbered profile entries. Add and
 * Remove change memory only, so a change lasts once WriteTo has run.
 */
#include "RecentFileList.h"

#include <QFileInfo>
#include <QSettings>

#include "Profile.h"

namespace tabulon::platform {

namespace {

const QString kSection = QStringLiteral("Recent File List");

// Entries count from 1: index 0 is "Recent File List/File1".
QString EntryKey(int index) {
    return kSection + QStringLiteral("/File%1").arg(index + 1);
}

}  // namespace

void RecentFileList::Add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing first makes a repeated path move to the front: adding C to A, B, C gives C, A, B.
    m_paths.removeAll(absolute);
    m_paths.prepend(absolute);
    while (m_paths.size() > m_size) {
        m_paths.removeLast();
    }
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && index < m_paths.size()) {
        m_paths.removeAt(index);
    }
}

void RecentFileList::ReadFrom(const Profile& profile) {
    std::unique_ptr<QSettings> settings = profile.Open();
    m_paths.clear();
    for (int i = 0; i < m_size; ++i) {
        const QString path = settings->value(EntryKey(i)).toString();
        if (!path.isEmpty()) {
            m_paths << path;
        }
    }
}

void RecentFileList::WriteTo(const Profile& profile) const {
    std::unique_ptr<QSettings> settings = profile.Open();
    // Without this, entries of a longer earlier list would remain.
    settings->remove(kSection);
    for (int i = 0; i < m_paths.size(); ++i) {
        settings->setValue(EntryKey(i), m_paths[i]);
    }
}

}  // namespace tabulon::platform
