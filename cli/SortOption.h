#pragma once

#include <optional>
#include <string_view>

namespace tabulon {

// --sort COLUMN[:desc]: the listing sorted once on the zero-based column
// index, as one click on that header sorts it (0 is "RecNo" in the record
// listings).
struct SortOption {
    int column = 0;
    bool ascending = true;
};

// Nothing when the value is not a column index, optionally followed by ":desc".
std::optional<SortOption> ParseSortOption(std::string_view value);

}  // namespace tabulon
