/*
 * Turns a cell value into bytes that sort by plain byte comparison: one class byte, then a payload
 * laid out for the value's kind. Append makes the whole key and AppendStart a shortened one; both
 * add to what out already holds. Texts go through OrderedText, whose result lies in the maker's
 * own buffer and lasts only until the next text is decoded.
 */
#include "SortKey.h"

#include <string_view>

#include "NumberKey.h"
#include "table/CalendarDate.h"

namespace tabulon::records {

namespace {

// Texts are ordered by their first thousand characters: enough for any text
// a person compares by eye, and a memo of megabytes still makes a small key.
constexpr std::size_t kOrderedCharacters = 1000;

// The highest byte goes first, so that comparing bytes compares the numbers: 258 in 4 bytes is 0,
// 0, 1, 2. Bits above the bytes asked for are dropped.
void AppendBigEndian(std::uint64_t value, int bytes, std::string& out) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// The UTF-8 text up to its count-th character.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // A character counts at its first byte, since 0x80 to 0xBF only continue one. The cut
        // falls where one too many starts: two characters of "aéb" are its first three bytes.
        const bool starts = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
        if (starts && characters++ == count) {
            return utf8.substr(0, i);
        }
    }
    return utf8;
}

std::uint64_t DateKey(const CellValue& value) {
    return static_cast<std::uint64_t>(DateNumber(value.year, value.month, value.day));
}

}  // namespace

std::string_view SortKeyMaker::OrderedText(const CellValue& value) {
    m_text.clear();
    m_decoder.AppendUtf8(value.text, m_text);
    // Trimmed before it is cut, so that leading white space uses up none of the thousand
    // characters.
    return FirstCharacters(Trimmed(m_text), kOrderedCharacters);
}

void SortKeyMaker::AppendStart(const CellValue& value, std::size_t bytes, std::string& out) {
    const std::size_t start = out.size();
    // The class byte takes one of the bytes, which leaves bytes - 1 for the collation. Blank
    // texts, other kinds and a start of one byte are made whole by Append and then cut.
    if (value.kind == CellValue::Kind::Text && bytes > 1) {
        const std::string_view text = OrderedText(value);
        if (!text.empty()) {
            out += kSortValue;
            m_collation.AppendSortKeyStart(text, bytes - 1, out);
            return;
        }
    }
    Append(value, out);
    if (out.size() > start + bytes) {
        out.resize(start + bytes);
    }
}

void SortKeyMaker::Append(const CellValue& value, std::string& out) {
    const std::size_t start = out.size();
    // Most kinds are plain values; the others overwrite this byte, at start because out may hold
    // earlier bytes.
    out += kSortValue;
    switch (value.kind) {
        case CellValue::Kind::Null: out[start] = kSortBlank; break;
        case CellValue::Kind::Unreadable: out[start] = kSortUnreadable; break;
        case CellValue::Kind::Text: {
            const std::string_view text = OrderedText(value);
            if (text.empty()) {
                out[start] = kSortBlank;
            } else {
                m_collation.AppendSortKey(text, out);
            }
            break;
        }
        case CellValue::Kind::Number:
        case CellValue::Kind::Integer:
        case CellValue::Kind::Currency:
        case CellValue::Kind::Double: AppendNumberKey(value, out); break;
        case CellValue::Kind::Date: AppendBigEndian(DateKey(value), 4, out); break;
        // The day outweighs the time within one number: day 2 at 5 ms gives 200,000,005, after
        // every moment of day 1.
        case CellValue::Kind::DateTime:
            // Milliseconds of a day stay below 10^8.
            AppendBigEndian(
                DateKey(value) * 100'000'000 + static_cast<std::uint64_t>(value.milliseconds),
                8, out);
            break;
        case CellValue::Kind::Logical: out += value.logical ? '\1' : '\0'; break;
        case CellValue::Kind::Binary:
            out[start] = kSortBinary;
            AppendBigEndian(value.text.size(), 8, out);
            break;
    }
}

}  // namespace tabulon::records
