#pragma once

#include <string>
#include <string_view>

namespace tabulon::test {

// The rule of Query and the exports' row selection, spelled out plainly: the
// record's text (up to its first NUL), with a to z upper-cased, holds the text
// upper-cased the same way.
inline bool PlainlyContains(std::string_view record, std::string_view text) {
    const auto upper = [](std::string_view bytes) {
        std::string upperCased(bytes);
        for (char& c : upperCased) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return upperCased;
    };
    return upper(record.substr(0, record.find('\0'))).find(upper(text)) != std::string::npos;
}

}  // namespace tabulon::test
