#pragma once

#include "table/Table.h"

class QWidget;

namespace tabulon::browse {

// File > Save Repaired Copy: asks where (a .dbf, asking before one is
// replaced), writes the copy with its progress and Cancel, and shows what
// was changed and what stays.
void SaveRepairedCopy(QWidget* owner, const Table& table);

}  // namespace tabulon::browse
