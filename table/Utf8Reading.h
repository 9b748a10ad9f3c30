#pragma once

#include <string_view>

namespace tabulon {

// The character the UTF-8 text begins with, taken off it. For text the
// program decoded itself, which is UTF-8 throughout: it checks nothing.
inline char32_t NextCodePoint(std::string_view& utf8) {
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && i < utf8.size(); ++i) {
        c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    utf8.remove_prefix(length < utf8.size() ? length : utf8.size());
    return c;
}

}  // namespace tabulon
