/*
 * Turns typed cell values into text by appending to a string the caller owns, so a whole row can
 * be built up in one buffer. AppendValueText picks the form by the value's kind and passes
 * currency, doubles, dates and binary bytes on to the functions above it, which can also be called
 * directly. No state is kept between calls, and the string is not cleared first. Digits come from
 * std::to_chars, which ignores the locale, so no decimal comma gets in.
 */
#include "ValueText.h"

#include <charconv>
#include <cmath>

namespace tabulon {

void AppendDoubleText(std::string& out, double number) {
    if (std::isnan(number)) {
        out += "NaN";
        return;
    }
    if (std::isinf(number)) {
        out += number < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // The shortest form takes at most 24 characters, as in -1.7976931348623157e+308, so it fits
    // and the error code needs no test.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, number);
    out.append(text, written.ptr);
}

namespace {

// value in at least width digits, zeros in front; written by hand, as this
// runs for every date of a table.
void AppendPadded(std::string& out, std::int64_t value, int width) {
    char text[24];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    // The sign does not count towards width and goes before the zeros: -5 at width 4 becomes
    // -0005.
    const int digits = static_cast<int>(end - text) - (value < 0);
    if (value < 0) {
        out += '-';
    }
    if (digits < width) {
        out.append(static_cast<std::size_t>(width - digits), '0');
    }
    out.append(end - digits, end);
}

}  // namespace

void AppendCurrencyText(std::string& out, std::int64_t tenThousandths) {
    // Written from the magnitude as unsigned, so the lowest amount has one too.
    const bool negative = tenThousandths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    // The sign is written apart because a whole part of 0 cannot carry it: -5 gives magnitude 5
    // and the text -0.0005.
    if (negative) {
        out += '-';
    }
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, magnitude / 10000).ptr);
    out += '.';
    // The remainder must keep its leading zeros: 10500 splits into 1 and 500 and has to read
    // 1.0500, not 1.500.
    AppendPadded(out, static_cast<std::int64_t>(magnitude % 10000), 4);
}

void AppendDateText(std::string& out, const CellValue& value) {
    AppendPadded(out, value.year, 4);
    out += '-';
    AppendPadded(out, value.month, 2);
    out += '-';
    AppendPadded(out, value.day, 2);
}

void AppendDateTimeText(std::string& out, const CellValue& value, char separator) {
    AppendDateText(out, value);
    // 45296007 milliseconds are 45296 whole seconds, written as 12:34:56, and the 7 left over
    // becomes .007.
    const std::int64_t seconds = value.milliseconds / 1000;
    out += separator;
    AppendPadded(out, seconds / 3600, 2);
    out += ':';
    AppendPadded(out, seconds / 60 % 60, 2);
    out += ':';
    AppendPadded(out, seconds % 60, 2);
    if (value.milliseconds % 1000 != 0) {
        out += '.';
        AppendPadded(out, value.milliseconds % 1000, 3);
    }
}

void AppendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    // Adding to i instead of subtracting from size() keeps the test right below three bytes, where
    // the unsigned size would wrap round.
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16) |
                                    (std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                                    static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += kDigits[(group >> 6) & 63];
        out += kDigits[group & 63];
    }
    // One or two bytes are left. The missing ones count as zero bits and = fills the text up to
    // four characters: "M" gives TQ== and "Ma" gives TWE=.
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const std::uint32_t group =
            (std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16) |
            (two ? std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0);
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += two ? kDigits[(group >> 6) & 63] : '=';
        out += '=';
    }
}

void AppendValueText(std::string& out, const CellValue& value, const TextDecoder& decoder) {
    switch (value.kind) {
        case CellValue::Kind::Null: break;
        case CellValue::Kind::Text:
        case CellValue::Kind::Unreadable: decoder.AppendUtf8(value.text, out); break;
        // Goes out as stored, past the decoder, so the digits and decimals stay as the table has
        // them.
        case CellValue::Kind::Number: out += value.text; break;
        case CellValue::Kind::Integer: AppendPadded(out, value.integer, 1); break;
        case CellValue::Kind::Currency: AppendCurrencyText(out, value.integer); break;
        case CellValue::Kind::Double: AppendDoubleText(out, value.number); break;
        case CellValue::Kind::Date: AppendDateText(out, value); break;
        case CellValue::Kind::DateTime: AppendDateTimeText(out, value); break;
        case CellValue::Kind::Logical: out += value.logical ? "true" : "false"; break;
        case CellValue::Kind::Binary: AppendBase64(out, value.text); break;
    }
}

}  // namespace tabulon
