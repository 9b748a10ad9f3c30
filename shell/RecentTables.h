#pragma once

#include <QString>
#include <QStringList>

#include "platform/Profile.h"

// The tables browsed lately, newest first, kept in the profile between runs;
// a list of their own, apart from the main window's recent files.
class RecentTables {
public:
    explicit RecentTables(tabulon::platform::Profile profile) : m_profile(std::move(profile)) {}

    QStringList Paths() const;
    // Puts path first as an absolute path, dropping an older entry of it and
    // the oldest entry when the list is full.
    void Add(const QString& path) const;
    void Remove(const QString& path) const;

private:
    void Write(const QStringList& paths) const;

    tabulon::platform::Profile m_profile;
};
