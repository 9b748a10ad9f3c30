#pragma once

#include <QStringList>

class QMimeData;

namespace tabulon::browse {

// The local .dbf files among what is dropped, in the order dropped.
QStringList DroppedTables(const QMimeData& data);

}  // namespace tabulon::browse
