/*
 * Runs CheckTable over a table for its findings and deleted count, passing progress along; when
 * progress answers false, the partial results are dropped for nullopt.
 */
#include "TableSurvey.h"

namespace tabulon::records {

std::optional<TableSurvey> SurveyTable(const Table& table, const Progress& progress) {
    TableSurvey survey;
    bool stopped = false;
    survey.findings = CheckTable(
        table,
        [&](std::int64_t done, std::int64_t total) {
            stopped = !progress(done, total);
            return !stopped;
        },
        &survey.deletedRecords);
    if (stopped) {
        return std::nullopt;
    }
    return survey;
}

}  // namespace tabulon::records
