/*
 * Picks the paths of local files ending in .dbf, .dbc or .zip out of the dropped URLs, judging by
 * name alone in any letter case; a URL that is not a local file gives an empty path and is passed
 * over.
 */
#include "DroppedTables.h"

#include <QMimeData>
#include <QUrl>

namespace tabulon::browse {

QStringList DroppedTables(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        const QString path = url.toLocalFile();
        // Tables, compressed DATASUS tables and archives of tables.
        const bool table = path.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive) ||
                           path.endsWith(QStringLiteral(".dbc"), Qt::CaseInsensitive) ||
                           path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
        if (!path.isEmpty() && table) {
            paths << path;
        }
    }
    return paths;
}

}  // namespace tabulon::browse
