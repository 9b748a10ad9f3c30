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
    return survey;
}

}  // namespace tabulon::browse
