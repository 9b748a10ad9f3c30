#include "DroppedTables.h"

#include <QMimeData>
#include <QUrl>

namespace tabulon::browse {

QStringList DroppedTables(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && path.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) {
            paths << path;
        }
    }
    return paths;
}

}  // namespace tabulon::browse
