#pragma once

#include "views/Grid.h"

class QItemSelectionModel;

namespace tabulon {

// A sort exchanges rows inside the grid, behind the widget's back: the widget
// would keep its selection at the old row numbers. So the selection and the
// current row go into the rows' own state bits first (selected, focused),
// travel with the rows, and are read back once the rows have moved.
void StoreRowSelection(const QItemSelectionModel& selection, Grid& grid);
void RestoreRowSelection(const Grid& grid, QItemSelectionModel& selection);

}  // namespace tabulon
