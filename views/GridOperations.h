#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Grid.h"
#include "table/DbfFieldDescriptor.h"
#include "table/RecordScan.h"
#include "table/Reporter.h"
#include "table/Table.h"
#include "table/TableSource.h"

namespace tabulon {

// Removes every row, then every column from the highest index down.
void ClearGrid(Grid& grid);
// Exactly grid lines and full-row select, so headers cannot be dragged while
// a listing is built; pale yellow behind the texts.
void PrepareGrid(Grid& grid);
// "RecNo", 50 pixels, then one column per field, 10 pixels per byte of length.
void SetupRecordColumns(Grid& grid, const std::vector<DbfFieldDescriptor>& fields);
// Every row goes in at the top, so rows show in the reverse of the order added.
void InsertRowAtTop(Grid& grid, const std::string& text);
// Adds grid lines, header drag-and-drop and full-row select.
void FinishGrid(Grid& grid);
void ShowSortHint(Reporter& reporter);

// Notes with the grid which table its listing comes from and the code page of
// its texts, so the screen and the printout decode what was read.
void RecordGridSource(Grid& grid, const ClassicTable& table);

// Goto and Query, once their dialog has ended: the table opened and loaded
// (its path was checked before the dialog), then the grid cleared and set up
// for its records. After a failed load, whose message has been shown, the grid
// is as it was.
std::optional<ClassicTable> LoadRecordListing(Grid& grid, TableSource source, Reporter& reporter);

// A record row of the listings: the label in column 0, the record's cells in
// the columns after it.
void InsertRecordRowAtTop(Grid& grid, const std::string& label, std::string_view record,
                          const ClassicTable& table, CellSlots& cells);

}  // namespace tabulon
