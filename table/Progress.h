#pragma once

#include <cstdint>
#include <functional>

namespace tabulon {

// Told how far a long task over a table has come, done of total (records
// read, keys ordered); false asks the task to stop, which it then does soon.
using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

}  // namespace tabulon
