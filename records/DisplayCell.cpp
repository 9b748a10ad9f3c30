#include "DisplayCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "table/ValueText.h"

namespace tabulon::records {

namespace {

const char kCheckMark[] = "\u2713";
const char kCross[] = "\u2717";
const char kEllipsis[] = "\u2026";

// A cell shows this many characters of a memo's first line at the most: a
// row is read for every cell on screen and kept in the row cache, and a memo
// may be megabytes on one line.
constexpr std::size_t kShownCharacters = 300;
// A character is at most four bytes in any code page (in UTF-8).
constexpr std::size_t kShownBytes = kMemoBytesShown - 1;
static_assert(kShownBytes == 4 * kShownCharacters);

// The first line of a memo text in UTF-8 (of its first bytes, when cut), cut
// at kShownCharacters, with "…" when there is more; the rest is for the detail pane. Only the bytes
// shown are decoded: CR and LF are bytes of their own in every code page, so the line is found in
// the table's bytes.
std::string FirstLine(std::string_view bytes, bool cut, const TextDecoder& decoder) {
    const std::size_t end = bytes.find_first_of("\r\n");
    bool more = end != std::string_view::npos
                    ? cut || bytes.find_first_not_of("\r\n", end) != std::string_view::npos
                    : cut;
    std::string_view line = bytes.substr(0, end);
    if (line.size() > kShownBytes) {
        line = line.substr(0, kShownBytes);
        more = true;
    }
    std::string text = decoder.ToUtf8(line);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
            characters++ == kShownCharacters) {
            text.resize(i);
            more = true;
            break;
        }
    }
    if (more) {
        text += kEllipsis;
    }
    return text;
}

// Past this many decimals the zeros that end a fraction are padding that
// would only widen the column: 889953.000000000000000 reads as 889953.
constexpr int kDecimalsKeptWhole = 4;
// The digits of a double beyond these are noise of its binary form.
constexpr int kDoubleDecimals = 15;
constexpr double kFixedLimit = 1e15;

// A number's text without the zeros at the end of its fraction, nor its
// point when nothing is left after it, nor the sign of a zero.
std::string WithoutTrailingZeros(std::string text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        return text;
    }
    const std::size_t exponent = std::min(text.find_first_of("eE", point), text.size());
    std::size_t end = exponent;
    while (end > point + 1 && text[end - 1] == '0') {
        --end;
    }
    if (end == point + 1) {
        --end;
    }
    text.erase(end, exponent - end);
    if (text.compare(0, 2, "-0") == 0 && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

// A double with its field's decimals, as the table's program shows it; the
// shortest form where fixed decimals would not be exact digits.
std::string DoubleText(double number, int decimals) {
    std::string text;
    if (decimals <= 0 || !std::isfinite(number) || std::fabs(number) >= kFixedLimit) {
        AppendDoubleText(text, number);
        return text;
    }
    char digits[64];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed,
                      std::min(decimals, kDoubleDecimals));
    text.assign(digits, written.ptr);
    return decimals > kDecimalsKeptWhole ? WithoutTrailingZeros(std::move(text)) : text;
}

}  // namespace

DisplayCell ToDisplayCell(const CellValue& value, const Column& column,
                          const TextDecoder& decoder) {
    DisplayCell cell;
    cell.kind = value.kind;
    cell.why = value.why;
    switch (value.kind) {
        case CellValue::Kind::Null: break;
        case CellValue::Kind::Logical: cell.text = value.logical ? kCheckMark : kCross; break;
        case CellValue::Kind::DateTime:
            AppendDateTimeText(cell.text, value, ' ');
            cell.text.resize(19);  // to the second, as the column has room for
            break;
        case CellValue::Kind::Binary:
            cell.text = "(binary, " + std::to_string(value.text.size()) + " bytes)";
            break;
        case CellValue::Kind::Text:
            if (column.type == 'M') {
                cell.text = FirstLine(value.text, value.cut, decoder);
            } else {
                decoder.AppendUtf8(value.text, cell.text);
            }
            break;
        case CellValue::Kind::Number:
            cell.text = column.decimals > kDecimalsKeptWhole ? WithoutTrailingZeros(value.text)
                                                             : value.text;
            break;
        case CellValue::Kind::Double: cell.text = DoubleText(value.number, column.decimals); break;
        default: AppendValueText(cell.text, value, decoder); break;
    }
    return cell;
}

}  // namespace tabulon::records
