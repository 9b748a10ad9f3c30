#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ExportProgress.h"

namespace tabulon::test {

// Keeps every report of an export and stops it at the given one (counted
// from 1; 0 never).
class RecordingProgress : public writers::ExportProgress {
public:
    explicit RecordingProgress(std::size_t stopAt = 0) : m_stopAt(stopAt) {}

    bool Continue(std::int32_t recordsRead, std::int32_t recordCount) override {
        reports.emplace_back(recordsRead, recordCount);
        return reports.size() != m_stopAt;
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> reports;

private:
    std::size_t m_stopAt;
};

}  // namespace tabulon::test
