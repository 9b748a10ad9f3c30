#pragma once

#include <string>
#include <vector>

#include "ResultSpool.h"
#include "export/RowFormats.h"
#include "export/RowsExport.h"
#include "table/Progress.h"

namespace tabulon::sql {

// The rows a spool holds, those of its query's first statement that gives
// columns, written to a file at path: JSON lines or CSV as `tabulon-cli sql
// --format` writes them, or a workbook written as the browse window saves
// typed rows (INTEGER and REAL as numbers, TEXT as text, BLOB as its size).
// The file replaces one at path only once it is whole, and never one of the
// tables at tablePaths or their companions. The progress hears the rows
// written and may stop the writing.
writers::RowsExportOutcome ExportSpool(const ResultSpool& spool, writers::RowFormat format,
                                       const std::string& path,
                                       const std::vector<std::string>& tablePaths,
                                       const Progress& progress);

}  // namespace tabulon::sql
