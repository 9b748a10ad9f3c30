#pragma once

#include <cstdint>
#include <vector>

namespace tabulon::records {

// Record numbers in the order a window shows them: four bytes a record, as
// the header counts records in 32 bits.
using RecordList = std::vector<std::uint32_t>;

}  // namespace tabulon::records
