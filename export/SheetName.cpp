/*
 * Makes sheet names that a spreadsheet accepts, from a table's path and, for follow-on sheets,
 * from the first sheet's name. SheetNameForTable takes the file name's stem, brings it to UTF-8,
 * then replaces, cuts and trims it in that order. NumberedSheetName shortens a name to make room
 * for its number. Both step through the text with SequenceLength, so a cut never splits a
 * character.
 */
#include "SheetName.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "table/CodePage.h"

namespace tabulon::writers {

namespace {

constexpr std::size_t kMaxCharacters = 31;
constexpr std::string_view kForbidden = "[]:*?/\\";

// The length of the UTF-8 sequence starting at text[at], or 0 if none starts there.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const std::uint8_t lead = static_cast<std::uint8_t>(text[at]);
    // Bytes 0x80 to 0xC1 and 0xF5 and up start no sequence: they are continuation bytes, leads of
    // overlong forms, or leads of code points past U+10FFFF.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<std::uint8_t>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    const std::uint8_t second = length > 1 ? static_cast<std::uint8_t>(text[at + 1]) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool IsHistory(std::string_view name) {
    constexpr std::string_view kReserved = "history";
    if (name.size() != kReserved.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Setting bit 0x20 turns an ASCII capital into its small letter, so "HISTORY" and
        // "History" both match.
        if ((name[i] | 0x20) != kReserved[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string SheetNameForTable(const std::string& tablePath) {
    std::string_view stem = tablePath;
    stem.remove_prefix(stem.rfind('/') == std::string_view::npos ? 0 : stem.rfind('/') + 1);
    const std::size_t dot = stem.rfind('.');
    // A dot in first place is part of the name, not the start of an extension: ".dbf" stays whole,
    // while "a.b.dbf" becomes "a.b".
    if (dot != std::string_view::npos && dot > 0) {
        stem = stem.substr(0, dot);
    }
    const std::string utf8 =
        IsUtf8(stem) ? std::string(stem) : TextDecoder(*FindCodePage("Windows-1252")).ToUtf8(stem);

    std::string name;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < utf8.size() && characters < kMaxCharacters; ++characters) {
        const std::size_t length = SequenceLength(utf8, at);
        if (kForbidden.find(utf8[at]) != std::string_view::npos) {
            name += '_';
        } else {
            name.append(utf8, at, length);
        }
        at += length;
    }
    // Apostrophes go after the cut to 31 characters, as the cut can leave one at the end. The test
    // for the reserved name follows in turn, since "'History'" becomes reserved only once they are
    // gone.
    const std::size_t first = name.find_first_not_of('\'');
    name = first == std::string::npos ? std::string()
                                      : name.substr(first, name.find_last_not_of('\'') - first + 1);
    if (name.empty() || IsHistory(name)) {
        name = "Sheet1";
    }
    return name;
}

std::string NumberedSheetName(const std::string& sheetName, int number) {
    if (number <= 1) {
        return sheetName;
    }
    const std::string suffix = " (" + std::to_string(number) + ")";
    std::size_t end = 0;
    // The suffix is ASCII, so its bytes are its characters and the count starts from them: " (2)"
    // leaves 27 characters for the name, " (10)" leaves 26.
    for (std::size_t characters = suffix.size();
         end < sheetName.size() && characters < kMaxCharacters; ++characters) {
        // A byte that starts no UTF-8 sequence counts as a character of its own.
        end += std::max<std::size_t>(SequenceLength(sheetName, end), 1);
    }
    return sheetName.substr(0, end) + suffix;
}

}  // namespace tabulon::writers
