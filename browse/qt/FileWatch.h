#pragma once

#include <QObject>
#include <QString>

namespace tabulon::browse {

// A watch on one file, and on its folder while asked, for as long as it
// lasts. Every watch shares the program's one watcher: a watcher of a
// window's own would make each window's close wait for the kernel to end
// its watching, a wait of milliseconds.
class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject* parent = nullptr);
    ~FileWatch() override;

    // Watches the file at path from now on. A watch follows the file it was
    // set on, so one set again after the file at the path was replaced is on
    // the new file.
    void Watch(const QString& path);
    // The file's folder too, or no more.
    void WatchFolder(bool watched);

signals:
    // The file or the folder watched was written, renamed, deleted.
    void changed();

private:
    void Unwatch(QString& path);

    QString m_file;
    QString m_folder;
};

}  // namespace tabulon::browse
