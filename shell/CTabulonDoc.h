#pragma once

#include <QObject>
#include <QString>

#include "platform/CommandTarget.h"

// The one document. It holds no table data: the table is chosen with the
// toolbar's Open. All it carries is its title: the document name when new,
// the file's name once a file was opened as the document.
class CTabulonDoc : public QObject, public tabulon::platform::CommandTarget {
    Q_OBJECT

public:
    CTabulonDoc();

    const QString& GetTitle() const { return m_strTitle; }

    bool OnNewDocument();
    // Opens the file for reading and reads nothing from it; false when it
    // cannot be opened, and the document stays as it was.
    bool OnOpenDocument(const QString& path);

signals:
    void titleChanged(const QString& title);

private:
    void SetTitle(const QString& title);

    QString m_strTitle;
};
