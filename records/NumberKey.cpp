#include "NumberKey.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "table/ValueText.h"

namespace tabulon::records {

namespace {

// The first byte of a key: the classes of numbers in their order.
constexpr char kNegativeInfinity = 0x01;
constexpr char kNegative = 0x02;
constexpr char kZero = 0x03;
constexpr char kPositive = 0x04;
constexpr char kPositiveInfinity = 0x05;
constexpr char kNaN = 0x06;

// No table holds a number with a larger exponent; saturating there keeps the
// position of the point within 32 bits.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Digits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return text.substr(start, i - start);
}

void AppendBigEndian32(std::uint32_t value, std::string& out) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

}  // namespace

// The value as 0.DIGITS times ten to the power EXPONENT, DIGITS without
// leading or trailing zeros: positive numbers order by the exponent, then by
// the digits; negative ones the other way round, so their bytes are
// inverted, and a final 0xFF puts the one whose digits begin the other's
// after it.
bool AppendDecimalKey(std::string_view text, std::string& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view whole = Digits(text, i);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        fraction = Digits(text, ++i);
    }
    if (whole.empty() && fraction.empty()) {
        return false;
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::string_view exponentDigits = Digits(text, i);
        if (exponentDigits.empty()) {
            return false;
        }
        for (const char c : exponentDigits) {
            exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) {
        return false;
    }
    std::string digits;
    digits.reserve(whole.size() + fraction.size());
    digits.append(whole).append(fraction);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        out += kZero;
        return true;
    }
    const std::size_t last = digits.find_last_not_of('0');
    const std::int64_t pointAt = std::clamp(
        static_cast<std::int64_t>(whole.size()) - static_cast<std::int64_t>(first) + exponent,
        -2 * kExponentLimit, 2 * kExponentLimit);
    const auto biased = static_cast<std::uint32_t>(pointAt + (std::int64_t{1} << 31));
    out += negative ? kNegative : kPositive;
    AppendBigEndian32(negative ? ~biased : biased, out);
    for (std::size_t d = first; d <= last; ++d) {
        out +=
            negative ? static_cast<char>(0xFF - static_cast<unsigned char>(digits[d])) : digits[d];
    }
    if (negative) {
        out += '\xFF';
    }
    return true;
}

bool AppendNumberKey(const CellValue& value, std::string& out) {
    std::string text;
    switch (value.kind) {
        case CellValue::Kind::Number: return AppendDecimalKey(value.text, out);
        case CellValue::Kind::Integer: return AppendDecimalKey(std::to_string(value.integer), out);
        case CellValue::Kind::Currency:
            AppendCurrencyText(text, value.integer);
            return AppendDecimalKey(text, out);
        case CellValue::Kind::Double:
            if (std::isnan(value.number)) {
                out += kNaN;
            } else if (std::isinf(value.number)) {
                out += value.number < 0 ? kNegativeInfinity : kPositiveInfinity;
            } else {
                AppendDoubleText(text, value.number);
                AppendDecimalKey(text, out);
            }
            return true;
        default: return false;
    }
}

}  // namespace tabulon::records
