#pragma once

#include <cstdint>

#include "table/Progress.h"
#include "table/Table.h"
#include "table/TableCheck.h"

namespace tabulon::records {

// What the browse window learns only by reading the whole table.
struct TableSurvey {
    std::int64_t deletedRecords = 0;
    std::vector<Finding> findings;  // what is wrong with the table, as check says it
};

// Checks the table and counts its deleted records, reading every record once,
// in file order. Safe beside other readers of the same table, so it
// runs on a thread of its own. A stopped survey gives nothing.
std::optional<TableSurvey> SurveyTable(const Table& table, const Progress& progress);

}  // namespace tabulon::records
