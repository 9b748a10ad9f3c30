#pragma once

#include <string_view>

namespace tabulon::writers {

// The white space that trimming removes: space, tab, carriage return, line
// feed, vertical tab and form feed, as the viewer has always trimmed cells.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

inline std::string_view TrimTrailingWhiteSpace(std::string_view text) {
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

inline std::string_view TrimWhiteSpace(std::string_view text) {
    text = TrimTrailingWhiteSpace(text);
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace tabulon::writers
