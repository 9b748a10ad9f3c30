#pragma once

#include <cstdint>

namespace tabulon::writers {

// Told how far a running export has come and asked whether it may go on, so a
// long export can show its progress and be stopped without the writers
// knowing any window. A stopped export puts nothing in place, leaves an
// earlier file as it was and shows no message: the user asked for it.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    // recordsRead of the header's recordCount; false stops the export.
    virtual bool Continue(std::int32_t recordsRead, std::int32_t recordCount) = 0;
};

}  // namespace tabulon::writers
