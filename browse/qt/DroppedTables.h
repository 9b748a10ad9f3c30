#pragma once

#include <QStringList>

class QMimeData;

namespace tabulon::browse {

// The local tables among what is dropped (.dbf, a DATASUS .dbc, a .zip
// archive of tables), in the order dropped.
QStringList DroppedTables(const QMimeData& data);

}  // namespace tabulon::browse
