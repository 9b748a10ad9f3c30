#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tabulon::writers {

// The white space that trimming removes: space, tab, carriage return, line
// feed, vertical tab and form feed, as the viewer has always trimmed cells.
inline bool IsTrimmedSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Fields are padded with blanks, so eight blanks at a time go first.
inline bool AreEightBlanks(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word == 0x2020202020202020u;
}

inline std::string_view TrimTrailingWhiteSpace(std::string_view text) {
    std::size_t end = text.size();
    while (end >= 8 && AreEightBlanks(text.data() + end - 8)) {
        end -= 8;
    }
    while (end > 0 && IsTrimmedSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

inline std::string_view TrimWhiteSpace(std::string_view text) {
    text = TrimTrailingWhiteSpace(text);
    std::size_t start = 0;
    while (text.size() - start >= 8 && AreEightBlanks(text.data() + start)) {
        start += 8;
    }
    while (start < text.size() && IsTrimmedSpace(text[start])) {
        ++start;
    }
    return text.substr(start);
}

}  // namespace tabulon::writers
