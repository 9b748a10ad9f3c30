/*
 * Turns the raw bytes of one field into a CellValue, with one decoder for each way of storing a
 * value. A decoder deals first with blanks or a wrong size, then calls Set, which clears the whole
 * value, and only then fills the members its kind uses. Failures go through SetUnreadable, which
 * wipes what was filled in and keeps the field's own bytes with a reason. The memo decoders share
 * MemoOf and the date-time decoders share DateTimeOf. The value is the only state that outlasts a
 * call, and callers reuse it from record to record.
 */
#include "FieldDecoders.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CalendarDate.h"
#include "MemoFile.h"

namespace tabulon::decoders {

namespace {

// The first number of milliseconds that no longer lies within a day, and the divisor that splits a
// Timestamp into day and time.
constexpr std::int64_t kMillisecondsPerDay = 86400000;

// Sets value to a kind and its text, every other member as a new value has it;
// the text's storage is kept, so decoding record after record allocates
// only for texts longer than any before.
void Set(CellValue& value, CellValue::Kind kind, std::string_view text = {}) {
    value.kind = kind;
    value.text.assign(text.data(), text.size());
    value.integer = 0;
    value.number = 0;
    value.year = value.month = value.day = 0;
    value.milliseconds = 0;
    value.logical = false;
    // Values are reused, so a reason left over from an earlier unreadable record would otherwise
    // stay beside a good value.
    value.why = "";
    value.cut = false;
}

void SetNull(CellValue& value) {
    Set(value, CellValue::Kind::Null);
}

// Keeps the raw bytes as the text, so what the field held can still be shown. The reason is stored
// after Set, which clears it. As Set resets everything, a decoder may choose its kind first and
// still fail halfway.
void SetUnreadable(CellValue& value, std::string_view bytes, const char* why) {
    Set(value, CellValue::Kind::Unreadable, bytes);
    value.why = why;
}

// A tab is not blank here; TrimBlanks adds it for itself, so Character leaves a trailing tab in
// the text.
bool IsBlank(char c) {
    return c == ' ' || c == '\0';
}

// Trims both ends and returns a view into the same bytes; a field of nothing but blanks comes back
// empty.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// True for no bytes at all, so Date, DateTime and Timestamp make an empty field null before they
// look at its size.
bool IsAllBlank(std::string_view bytes) {
    for (char c : bytes) {
        if (!IsBlank(c)) {
            return false;
        }
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Starts at the last byte, the most significant: 01 02 gives 0x0201, or 513. The cast keeps bytes
// from 0x80 up from being sign-extended over the rest. Past eight bytes the high ones would be
// shifted out.
std::uint64_t LittleEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

// The same bytes 01 02 give 0x0102 here, or 258.
std::uint64_t BigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (char c : bytes) {
        value = (value << 8) | static_cast<unsigned char>(c);
    }
    return value;
}

// Copies the bit pattern, since reading an integer through a double pointer would be undefined
// behaviour. The bits have to be in the machine's order already.
double DoubleOfBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A date-time from days since 1970-01-01 and milliseconds into the day; years
// outside 1 to 9999 are no date any program writes.
void DateTimeOf(std::int64_t days, std::int64_t milliseconds, std::string_view bytes,
                CellValue& value) {
    // Has to come before DateOfDays, which writes the month and day straight into value.
    Set(value, CellValue::Kind::DateTime);
    std::int64_t year;
    DateOfDays(days, year, value.month, value.day);
    // The callers' day numbers stay below year twelve million, so the narrowing to int loses
    // nothing before the range is tested.
    value.year = static_cast<int>(year);
    value.milliseconds = milliseconds;
    // A time of 86400000 is refused, not carried into the next day; 86399999 is the last one
    // accepted.
    if (value.year < 1 || value.year > 9999 || milliseconds < 0 ||
        milliseconds >= kMillisecondsPerDay) {
        return SetUnreadable(value, bytes, "not a date and time");
    }
}

// [sign] digits [. digits] [e [sign] digits], at least one digit before the
// exponent, rewritten as a JSON number keeps it: no plus sign, no leading
// zeros, a digit on both sides of the point.
bool NormalisedNumber(std::string_view text, std::string& out) {
    // A single cursor moves over the parts in order, and out is written only once the whole text
    // is accepted. "+007,50E+03" splits into 007, 50 and e03 and becomes "7.50e03": zeros that end
    // the fraction or begin the exponent stay.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view whole, fraction;
    const std::size_t wholeStart = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    whole = text.substr(wholeStart, i - wholeStart);
    // A comma counts as the decimal point too, so "1,234" becomes "1.234" and is never read as
    // thousands.
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        fraction = text.substr(fractionStart, i - fractionStart);
    }
    // Refuses a lone sign, a lone point and text such as "****" or "e5", while ".5" and "5." pass.
    if (whole.empty() && fraction.empty()) {
        return false;
    }
    std::string exponent;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        exponent = "e";
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponent += text[i] == '-' ? "-" : "";
            ++i;
        }
        const std::size_t digitsStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            exponent += text[i++];
        }
        // An exponent without digits, as in "1e" or "1e+", spoils the whole number.
        if (i == digitsStart) {
            return false;
        }
    }
    // Anything left over, such as a second point or a blank between digits, means this is no
    // number.
    if (i != text.size()) {
        return false;
    }
    // Stops at one digit so that "000" becomes "0" and not nothing.
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    out = negative ? "-" : "";
    out += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    out += exponent;
    return true;
}

// The memo a memo field points to, read from the memo file.
void MemoOf(std::string_view bytes, const Column& column, const DecodeContext& context, bool binary,
            CellValue& value) {
    const std::optional<std::uint64_t> block = MemoBlockNumber(bytes, context.format);
    if (!block) {
        return SetUnreadable(value, bytes, "the memo field holds no block number");
    }
    // Tested before the memo file is looked for, so a record without a memo is null even when that
    // file is missing.
    if (*block == 0) {
        return SetNull(value);
    }
    if (!context.memo) {
        return SetUnreadable(value, bytes, "the table's memo file is missing");
    }
    // A binary value is shown by its length, so it is read whole.
    const bool textField = !binary && (column.flags & 0x04) == 0;
    // A column with the 0x04 flag set counts as binary even when it comes through TextMemo.
    MemoFile::Memo memo = context.memo->Read(*block, textField ? context.memoBytes : SIZE_MAX);
    // A text field can point to a memo that is itself marked binary. If the limit cut it, it is
    // read again without that limit, because its length is what gets shown.
    if (memo.cut && memo.kind == MemoFile::Memo::Kind::Binary) {
        memo = context.memo->Read(*block);
    }
    if (memo.kind == MemoFile::Memo::Kind::Unreadable) {
        return SetUnreadable(value, bytes, memo.why);
    }
    // Text only if the field and the memo agree; otherwise the value is Binary.
    const bool text = textField && memo.kind == MemoFile::Memo::Kind::Text;
    Set(value, text ? CellValue::Kind::Text : CellValue::Kind::Binary);
    // Both members are filled after Set, which would have cleared them.
    value.text = std::move(memo.bytes);
    value.cut = memo.cut;
}

}  // namespace

// Strips trailing spaces and NULs but leaves leading ones; a blank field gives an empty text, not
// a null. For an exact varchar, DecodeField has already cut the bytes to their length, so blanks
// at the end belong to the value.
void Character(std::string_view bytes, const Column& column, const DecodeContext& context,
               CellValue& value) {
    // A Visual FoxPro varchar holds its value exactly; other texts are padded.
    const bool exact = column.type == 'V' && column.varLengthBit >= 0 && context.nullFlags;
    if (!exact) {
        while (!bytes.empty() && IsBlank(bytes.back())) {
            bytes.remove_suffix(1);
        }
    }
    Set(value, CellValue::Kind::Text, bytes);
}

// Trims nothing, as a trailing blank or zero byte may be data.
void VarBinary(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    Set(value, CellValue::Kind::Binary, bytes);
}

void Numeric(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    const std::string_view text = TrimBlanks(bytes);
    if (text.empty()) {
        return SetNull(value);
    }
    Set(value, CellValue::Kind::Number);
    // Writes directly into value.text, so it has to follow Set; on failure the original bytes
    // replace it.
    if (!NormalisedNumber(text, value.text)) {
        return SetUnreadable(value, bytes, "not a number");
    }
    // from_chars reads the normalised text exactly, and much faster than
    // strtod; past a double's range it leaves the number alone, where strtod
    // gives infinity or zero.
    const char* end = value.text.data() + value.text.size();
    if (std::from_chars(value.text.data(), end, value.number).ec != std::errc()) {
        value.number = std::strtod(value.text.c_str(), nullptr);
    }
}

void Date(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    // Zeros, alone or mixed with spaces, also mean no date. This comes before the length test, so
    // such a field is null at any length.
    if (IsAllBlank(bytes) || bytes.find_first_not_of("0 ") == std::string_view::npos) {
        return SetNull(value);
    }
    Set(value, CellValue::Kind::Date);
    if (bytes.size() != 8) {
        return SetUnreadable(value, bytes, "not a date");
    }
    int digits[8];
    for (std::size_t i = 0; i < 8; ++i) {
        if (!IsDigit(bytes[i])) {
            return SetUnreadable(value, bytes, "not a date");
        }
        digits[i] = bytes[i] - '0';
    }
    // "20240229" gives 2*1000 + 0*100 + 2*10 + 4 = 2024, then month 2 and day 29.
    value.year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    value.month = digits[4] * 10 + digits[5];
    value.day = digits[6] * 10 + digits[7];
    // Year 0 is refused here, so "00000101" is unreadable although "00000000" is null.
    if (value.year < 1 || !IsCalendarDate(value.year, value.month, value.day)) {
        return SetUnreadable(value, bytes, "not a date");
    }
}

void Logical(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    const std::string_view text = TrimBlanks(bytes);
    if (text.empty() || text == "?") {
        return SetNull(value);
    }
    Set(value, CellValue::Kind::Logical);
    // strchr would also match the closing NUL of its list, but TrimBlanks has already removed a
    // NUL standing alone.
    if (text.size() == 1 && std::strchr("TtYy", text[0])) {
        value.logical = true;
        return;
    }
    // Set has already made logical false, so there is nothing to store.
    if (text.size() == 1 && std::strchr("FfNn", text[0])) {
        return;
    }
    return SetUnreadable(value, bytes, "not a logical value");
}

void TextMemo(std::string_view bytes, const Column& column, const DecodeContext& context,
              CellValue& value) {
    MemoOf(bytes, column, context, false, value);
}

// Yields Binary for a memo that can be read, even one marked as text.
void BinaryMemo(std::string_view bytes, const Column& column, const DecodeContext& context,
                CellValue& value) {
    MemoOf(bytes, column, context, true, value);
}

// dBase 7 stores integers big-endian with the sign bit inverted, so that they
// sort as bytes; the others little-endian, two's complement.
void Integer(std::string_view bytes, const Column&, const DecodeContext& context,
             CellValue& value) {
    if (bytes.size() != 4) {
        return SetUnreadable(value, bytes, "an integer field is not four bytes long");
    }
    Set(value, CellValue::Kind::Integer);
    if (TraitsOf(context.format).sortableNumbers) {
        // Flipping the top bit restores two's complement: 80 00 00 05 becomes 5, and 7F FF FF FF
        // becomes FFFFFFFF, which is -1.
        value.integer = static_cast<std::int32_t>(BigEndian(bytes) ^ 0x80000000u);
    } else {
        // Going through 32 bits gives the sign: FF FF FF FF would otherwise be 4294967295 instead
        // of -1.
        value.integer = static_cast<std::int32_t>(LittleEndian(bytes));
    }
}

void DoubleOrMemo(std::string_view bytes, const Column& column, const DecodeContext& context,
                  CellValue& value) {
    if (TraitsOf(context.format).letterB == LetterB::Memo) {
        return BinaryMemo(bytes, column, context, value);
    }
    // Comes after the memo branch, since a memo pointer has a different length.
    if (bytes.size() != 8) {
        return SetUnreadable(value, bytes, "a double field is not eight bytes long");
    }
    Set(value, CellValue::Kind::Double);
    value.number = DoubleOfBits(LittleEndian(bytes));
}

// dBase 7 stores doubles big-endian so that they sort as bytes: a positive
// value with its sign bit set, a negative one with every bit inverted.
void Double(std::string_view bytes, const Column&, const DecodeContext& context, CellValue& value) {
    if (bytes.size() != 8) {
        return SetUnreadable(value, bytes, "a double field is not eight bytes long");
    }
    Set(value, CellValue::Kind::Double);
    if (TraitsOf(context.format).sortableNumbers) {
        const std::uint64_t stored = BigEndian(bytes);
        const std::uint64_t sign = std::uint64_t{1} << 63;
        // 1.0 is stored as BFF0000000000000, and clearing the top bit gives 3FF0000000000000. -1.0
        // is stored as 400FFFFFFFFFFFFF, and inverting it gives BFF0000000000000.
        value.number = DoubleOfBits(stored & sign ? stored ^ sign : ~stored);
    } else {
        value.number = DoubleOfBits(LittleEndian(bytes));
    }
}

void Currency(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    if (bytes.size() != 8) {
        return SetUnreadable(value, bytes, "a currency field is not eight bytes long");
    }
    Set(value, CellValue::Kind::Currency);
    // Passed on unscaled and exact: a stored 123400 stays 123400, and number stays 0.
    value.integer = static_cast<std::int64_t>(LittleEndian(bytes));
}

// Visual FoxPro: the Julian day number and the milliseconds since midnight,
// each four bytes, little endian; both 0 (or blanks) for no value.
void DateTime(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    if (IsAllBlank(bytes)) {
        return SetNull(value);
    }
    if (bytes.size() != 8) {
        return SetUnreadable(value, bytes, "a date-time field is not eight bytes long");
    }
    const std::uint64_t julianDay = LittleEndian(bytes.substr(0, 4));
    const std::uint64_t milliseconds = LittleEndian(bytes.substr(4, 4));
    if (julianDay == 0 && milliseconds == 0) {
        return SetNull(value);
    }
    constexpr std::int64_t kJulianDayOf1970 = 2440588;
    // Signed before the subtraction, so days before 1970 come out negative instead of wrapping.
    // Day 2440589 with 3600000 milliseconds is one day after the epoch, 1970-01-02 at 01:00.
    DateTimeOf(static_cast<std::int64_t>(julianDay) - kJulianDayOf1970,
               static_cast<std::int64_t>(milliseconds), bytes, value);
}

// dBase 7: a big-endian double of milliseconds from the start of day 1, which
// is 0001-01-01.
void Timestamp(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    if (IsAllBlank(bytes)) {
        return SetNull(value);
    }
    if (bytes.size() != 8) {
        return SetUnreadable(value, bytes, "a timestamp field is not eight bytes long");
    }
    const double milliseconds = DoubleOfBits(BigEndian(bytes));
    if (milliseconds == 0) {
        return SetNull(value);
    }
    // Keeps llround within range, as its result for a NaN or a huge value is unspecified. 4e14
    // lies beyond year 9999, so DateTimeOf still makes the exact test of the year.
    if (!std::isfinite(milliseconds) || milliseconds < 0 || milliseconds > 4e14) {
        return SetUnreadable(value, bytes, "not a date and time");
    }
    // Rounded before the split, so a time a fraction of a millisecond short of midnight moves to
    // the next day properly.
    const auto total = static_cast<std::int64_t>(std::llround(milliseconds));
    const std::int64_t dayNumber = total / kMillisecondsPerDay;
    constexpr std::int64_t kDayNumberOf1970 = 719163;  // 1970-01-01 counted from 0001-01-01 as 1
    // 62135683201000 divides into day 719163 and 1000 left over, which is 1970-01-01 at 00:00:01.
    DateTimeOf(dayNumber - kDayNumberOf1970, total % kMillisecondsPerDay, bytes, value);
}

// Shows the flag bytes as they are; DecodeField reads its bits from the record, not from this
// value.
void Flags(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    Set(value, CellValue::Kind::Binary, bytes);
}

void Unknown(std::string_view bytes, const Column&, const DecodeContext&, CellValue& value) {
    return SetUnreadable(value, bytes, "the field's type is not known");
}

// Ignores the bytes, as a null field may still hold old contents.
void Null(std::string_view, const Column&, const DecodeContext&, CellValue& value) {
    SetNull(value);
}

// Receives the whole field, its length byte included, so the unreadable value shows that byte too.
void LengthPastTheField(std::string_view bytes, const Column&, const DecodeContext&,
                        CellValue& value) {
    SetUnreadable(value, bytes, "the value's length is longer than its field");
}

}  // namespace tabulon::decoders
