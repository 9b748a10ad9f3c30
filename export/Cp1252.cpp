/*
 * Maps each byte to a code point, through a table for 0x80 to 0x9F and unchanged elsewhere, and
 * appends that as UTF-8.
 */
#include "Cp1252.h"

#include <cstdint>

namespace tabulon::writers {

namespace {

// 0x80 to 0x9F; every other byte is the code point of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Stops at three bytes, enough for the 16-bit table entries and plain byte values passed in. 0xE9
// becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(char32_t codePoint, std::string& utf8) {
    if (codePoint < 0x80) {
        utf8 += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        utf8 += static_cast<char>(0xC0 | (codePoint >> 6));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

void AppendCp1252AsUtf8(std::string_view bytes, std::string& utf8) {
    for (char byte : bytes) {
        // char may be signed, so without the cast bytes from 0x80 up could turn negative and miss
        // the table.
        const std::uint8_t value = static_cast<std::uint8_t>(byte);
        AppendUtf8(value >= 0x80 && value < 0xA0 ? kHighControls[value - 0x80] : value, utf8);
    }
}

}  // namespace tabulon::writers
