#pragma once

#include <string_view>

namespace tabulon::writers {

// The white space that trimming removes: space, tab, carriage return, line
// feed, vertical tab and form feed, as the viewer has always trimmed cells.
inline bool IsTrimmedSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view TrimTrailingWhiteSpace(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsTrimmedSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

inline std::string_view TrimWhiteSpace(std::string_view text) {
    text = TrimTrailingWhiteSpace(text);
    std::size_t start = 0;
    while (start < text.size() && IsTrimmedSpace(text[start])) {
        ++start;
    }
    return text.substr(start);
}

}  // namespace tabulon::writers
