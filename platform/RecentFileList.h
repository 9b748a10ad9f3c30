#pragma once

#include <QStringList>

namespace tabulon::platform {

class Profile;

// The most recently opened documents, newest first, at most a fixed number,
// kept in the profile between runs.
class RecentFileList {
public:
    explicit RecentFileList(int size) : m_size(size) {}

    const QStringList& Paths() const { return m_paths; }

    // Puts path first, dropping an older entry of the same file and the
    // oldest entry when the list is full.
    void Add(const QString& path);
    void Remove(int index);

    void ReadFrom(const Profile& profile);
    void WriteTo(const Profile& profile) const;

private:
    int m_size;
    QStringList m_paths;
};

}  // namespace tabulon::platform
