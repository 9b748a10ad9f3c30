#pragma once

#include <QObject>
#include <QString>

#include "CommandTarget.h"

// The one document. It holds no table data: the table is chosen with the
// toolbar's Open. It only carries a title and, once a file was opened as the
// document, that file's path.
class CTabulonDoc : public QObject, public tabulon::platform::CommandTarget {
    Q_OBJECT

public:
    CTabulonDoc();

    const QString& GetTitle() const { return m_strTitle; }
    const QString& GetPathName() const { return m_strPathName; }

    bool OnNewDocument();
    // Opens the file for reading and reads nothing from it; false when it
    // cannot be opened, and the document stays as it was.
    bool OnOpenDocument(const QString& path);

signals:
    void titleChanged(const QString& title);

private:
    void SetTitle(const QString& title);

    QString m_strTitle;
    QString m_strPathName;
};
