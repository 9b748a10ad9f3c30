/*
 * Reads a sort option's text into a column index and a direction, refusing signs, spaces and other
 * non-digits: "3:desc" gives column 3, descending.
 */
#include "SortOption.h"

#include <limits>

namespace tabulon {

std::optional<SortOption> ParseSortOption(std::string_view value) {
    SortOption option;
    constexpr std::string_view kDescending = ":desc";
    if (value.size() > kDescending.size() &&
        value.substr(value.size() - kDescending.size()) == kDescending) {
        option.ascending = false;
        value.remove_suffix(kDescending.size());
    }
    if (value.empty()) {
        return std::nullopt;
    }
    long long column = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        column = column * 10 + (c - '0');
        // Tested after each digit, so column stays far below the limit of long long however many
        // digits follow.
        if (column > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    option.column = static_cast<int>(column);
    return option;
}

}  // namespace tabulon
