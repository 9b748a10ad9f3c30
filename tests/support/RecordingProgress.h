#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "table/Progress.h"

namespace tabulon::test {

// Keeps every report of an export and stops it at the given one (counted
// from 1; 0 never).
class RecordingProgress {
public:
    explicit RecordingProgress(std::size_t stopAt = 0) : m_stopAt(stopAt) {}

    // What the export is given to report to; the reports are kept here.
    Progress Told() {
        return [this](std::int64_t recordsRead, std::int64_t recordCount) {
            reports.emplace_back(static_cast<std::int32_t>(recordsRead),
                                 static_cast<std::int32_t>(recordCount));
            return reports.size() != m_stopAt;
        };
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> reports;

private:
    std::size_t m_stopAt;
};

}  // namespace tabulon::test
