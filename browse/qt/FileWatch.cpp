/*
 * Tells a window when its file or folder changes, through one watcher shared by the whole program.
 * The shared signals reach every FileWatch, and each passes on only those for its own paths.
 * g_uses counts the watches on a path; Watch and WatchFolder raise the count and Unwatch lowers
 * it.
 */
#include "FileWatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QPointer>

namespace tabulon::browse {

namespace {

// The program's watcher, which goes with the application, and how many
// watches each of its paths serves: a path goes from it when the last of
// them does.
QPointer<QFileSystemWatcher> g_watcher;
QHash<QString, int> g_uses;

QFileSystemWatcher& Watcher() {
    if (!g_watcher) {
        g_watcher = new QFileSystemWatcher(QCoreApplication::instance());
    }
    return *g_watcher;
}

}  // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    connect(&Watcher(), &QFileSystemWatcher::fileChanged, this, [this](const QString& file) {
        if (file == m_file) {
            emit changed();
        }
    });
    connect(&Watcher(), &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        if (folder == m_folder) {
            emit changed();
        }
    });
}

FileWatch::~FileWatch() {
    Unwatch(m_file);
    Unwatch(m_folder);
}

void FileWatch::Unwatch(QString& path) {
    if (!path.isEmpty() && --g_uses[path] == 0) {
        g_uses.remove(path);
        // The application owns the watcher, so it may be gone before the last FileWatch; the
        // QPointer is then null.
        if (g_watcher) {
            g_watcher->removePath(path);
        }
    }
    path.clear();
}

void FileWatch::Watch(const QString& path) {
    Unwatch(m_file);
    m_file = path;
    ++g_uses[m_file];
    // Adding a path already watched has no effect, so it is removed first to set the watch on the
    // file now there.
    Watcher().removePath(m_file);
    Watcher().addPath(m_file);
}

void FileWatch::WatchFolder(bool watched) {
    const QString folder = watched ? QFileInfo(m_file).absolutePath() : QString();
    if (folder == m_folder) {
        return;
    }
    Unwatch(m_folder);
    m_folder = folder;
    // Only the first use of a folder adds it.
    if (!m_folder.isEmpty() && g_uses[m_folder]++ == 0) {
        Watcher().addPath(m_folder);
    }
}

}  // namespace tabulon::browse
