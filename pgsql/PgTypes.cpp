/*
 * Chooses a PostgreSQL type for each field and writes values in the form that type reads from
 * COPY. KindOf makes the choice for both PgType, which names the column's type, and
 * AppendCopyValue, which writes into it, so the two cannot disagree. Numbers held as text pass
 * through Fits first, because one value out of range would make the server refuse the whole COPY.
 * Texts go through the decoder and AppendEscaped, binary values through AppendHex.
 */
#include "PgTypes.h"

#include <charconv>
#include <cmath>

#include "table/ValueText.h"

namespace tabulon::pgsql {

namespace {

enum class PgKind { Integer, BigInt, Numeric, Double, Date, Timestamp, Boolean, Text, Bytea };

PgKind KindOf(const Column& column, TableFormat format) {
    switch (column.type) {
        case 'N':
        case 'F':
            if (column.decimals > 0) {
                return PgKind::Numeric;
            }
            // Nine digits reach 999,999,999, below integer's limit of 2,147,483,647, and eighteen
            // digits stay below bigint's limit of about 9.2e18. Wider fields become numeric with
            // scale 0.
            return column.length <= 9 ? PgKind::Integer
                                       : column.length <= 18 ? PgKind::BigInt : PgKind::Numeric;
        case 'Y':
            return PgKind::Numeric;
        case 'I':
        case '+':
            return PgKind::Integer;
        case 'O':
            return PgKind::Double;
        case 'B':
            return TraitsOf(format).letterB == LetterB::Double ? PgKind::Double : PgKind::Bytea;
        case 'D':
            return PgKind::Date;
        case 'T':
        case '@':
            return PgKind::Timestamp;
        case 'L':
            return PgKind::Boolean;
        case 'M':
            // Visual FoxPro's binary memos (NOCPTRANS) hold bytes, not texts.
            return format == TableFormat::VisualFoxPro && (column.flags & 0x04) ? PgKind::Bytea
                                                                               : PgKind::Text;
        case 'G':
        case 'P':
        case 'W':
        case 'Q':
            return PgKind::Bytea;
        default:
            return PgKind::Text;
    }
}

// numeric(precision, scale) of an N or F field: its width holds every digit.
int Precision(const Column& column) {
    // Keeps at least one digit before the point when the decimals fill the field: length 2 with 5
    // decimals gives precision 6.
    return std::max<int>(column.length, column.decimals + 1);
}

// Whether a decimal number (the normalised text, or the double it reads as
// where it has an exponent) fits a column of kind.
bool Fits(const CellValue& value, PgKind kind, const Column& column) {
    const std::string& text = value.text;
    const bool plain = text.find('e') == std::string::npos;
    if (kind != PgKind::Numeric) {
        // The reading must reach the end of the text, so an empty text, a point or an exponent
        // does not fit. from_chars itself reports a number beyond 64 bits; integer columns need
        // the narrower check as well.
        std::int64_t whole = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), whole);
        return read.ec == std::errc() && read.ptr == text.data() + text.size() &&
               (kind == PgKind::BigInt || (whole >= INT32_MIN && whole <= INT32_MAX));
    }
    const int scale = column.type == 'Y' ? 4 : column.decimals;
    // A field of length 10 with 2 decimals leaves 8 whole digits, so 12345678.9 fits and 123456789
    // does not.
    const int wholeDigits = (column.type == 'Y' ? 19 : Precision(column)) - scale;
    if (!plain) {
        // With an exponent the digits cannot be counted in the text, so the double is compared
        // instead: for 8 whole digits, 1e8 is already too large.
        return std::isfinite(value.number) && std::fabs(value.number) < std::pow(10.0, wholeDigits);
    }
    const std::size_t start = text[0] == '-';
    // Without a point, find gives npos and min turns it into the text's end. For "-12.5" start is
    // 1 and point is 3, which makes 2 whole digits.
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::size_t digits = point - start;
    return (digits == 1 && text[start] == '0') || int(digits) <= wholeDigits;
}

// A text of COPY's text format; PostgreSQL holds no NUL byte in a text, so
// they are left out.
void AppendEscaped(std::string& out, std::string_view text, std::int64_t& nulsRemoved) {
    // Going byte by byte is right for UTF-8, whose multi-byte sequences contain no ASCII bytes. An
    // unescaped tab or newline would end the field or the row, and an unescaped backslash could
    // turn a text of \N into a null.
    for (const char c : text) {
        switch (c) {
            case '\0': ++nulsRemoved; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
}

void AppendHex(std::string& out, std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    // Writes two backslashes, since COPY takes one away and bytea needs \x in front of its hex
    // digits. The bytes 0A FF come out as \\x0aff.
    out += "\\\\x";
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and give an index outside
        // kDigits.
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
}

}  // namespace

std::string PgType(const Column& column, TableFormat format) {
    switch (KindOf(column, format)) {
        case PgKind::Integer: return "integer";
        case PgKind::BigInt: return "bigint";
        case PgKind::Numeric:
            if (column.type == 'Y') {
                return "numeric(19,4)";
            }
            return "numeric(" + std::to_string(Precision(column)) + "," +
                   std::to_string(column.decimals) + ")";
        case PgKind::Double: return "double precision";
        case PgKind::Date: return "date";
        case PgKind::Timestamp: return "timestamp";
        case PgKind::Boolean: return "boolean";
        case PgKind::Text: return "text";
        case PgKind::Bytea: return "bytea";
    }
    return "text";
}

bool AppendCopyValue(std::string& out, const CellValue& value, const Column& column,
                     TableFormat format, const TextDecoder& decoder, std::string& scratch,
                     std::int64_t& nulsRemoved) {
    using Kind = CellValue::Kind;
    const PgKind kind = KindOf(column, format);
    switch (value.kind) {
        case Kind::Null:
            // A null that was read properly counts as a success, unlike the \N at the end.
            out += "\\N";
            return true;
        case Kind::Text:
        case Kind::Binary:
            if (kind == PgKind::Bytea) {
                AppendHex(out, value.text);
            } else {
                // AppendUtf8 adds to what scratch holds, so the previous value must be cleared
                // out. The caller's string is reused to spare an allocation for each text.
                scratch.clear();
                decoder.AppendUtf8(value.text, scratch);
                AppendEscaped(out, scratch, nulsRemoved);
            }
            return true;
        case Kind::Number:
            if (!Fits(value, kind, column)) {
                // Leaves the switch for the shared ending, which writes \N and reports the
                // failure.
                break;
            }
            out += value.text;
            return true;
        case Kind::Integer: out += std::to_string(value.integer); return true;
        case Kind::Currency: AppendCurrencyText(out, value.integer); return true;
        case Kind::Double: AppendDoubleText(out, value.number); return true;
        case Kind::Date: AppendDateText(out, value); return true;
        case Kind::DateTime: AppendDateTimeText(out, value, ' '); return true;
        case Kind::Logical: out += value.logical ? 't' : 'f'; return true;
        case Kind::Unreadable: break;
    }
    out += "\\N";
    return false;
}

}  // namespace tabulon::pgsql
