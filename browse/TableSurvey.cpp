/*
 * Counts a table's deleted records in one scan, then has CheckTable gather findings. Both passes
 * report progress, and a refusal in either gives no survey at all.
 */
#include "TableSurvey.h"

#include "RecordScan.h"

namespace tabulon::browse {

namespace {

constexpr std::int64_t kProgressInterval = 1 << 16;

}  // namespace

std::optional<TableSurvey> SurveyTable(const Table& table, const SurveyProgress& progress) {
    TableSurvey survey;
    const std::int64_t total = table.WholeRecordCount();
    RecordScanner scan(table, 0, total);
    while (const std::optional<Record> record = scan.Next()) {
        if (record->index % kProgressInterval == 0 && !progress(record->index, total)) {
            return std::nullopt;
        }
        survey.deletedRecords += record->bytes[0] == '*';
    }
    bool stopped = false;
    survey.findings = CheckTable(table, [&](std::int64_t done, std::int64_t checked) {
        // The answer is kept here as well, since the findings alone do not tell a stopped check
        // from a finished one.
        stopped = !progress(done, checked);
        return !stopped;
    });
    if (stopped) {
        return std::nullopt;
    }
    return survey;
}

}  // namespace tabulon::browse
