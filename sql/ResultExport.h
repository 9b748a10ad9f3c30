#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SqlConnection.h"
#include "export/RowFormats.h"
#include "export/RowsExport.h"
#include "table/Progress.h"

namespace tabulon::sql {

// Runs query over connection into a file at path: JSON lines or CSV exactly
// as `tabulon-cli sql --format` writes them, or a workbook of the rows of
// its first statement that gives any, written as the browse window saves
// typed rows (INTEGER and REAL as numbers, TEXT as text, BLOB as its size).
// The file replaces one at path only once it is whole, and never one of the
// tables at tablePaths or their companions. The progress hears the rows
// written of expectedRows and may stop the query; a SQL error ends it as
// NotRead with SQLite's message.
writers::RowsExportOutcome ExportResult(SqlConnection& connection, const std::string& query,
                                        writers::RowFormat format, const std::string& path,
                                        const std::vector<std::string>& tablePaths,
                                        std::int64_t expectedRows, const Progress& progress);

}  // namespace tabulon::sql
