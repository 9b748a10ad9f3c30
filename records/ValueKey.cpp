/*
 * Turns a typed cell value into a byte string that equal values share, and turns such a string
 * back into a value. A key is one letter for the kind, then the value's bytes with no length or
 * separator after them. What a number's key leaves out, its form, goes into a second string, and
 * ValueOfKey needs both to rebuild a number. The date and date-time texts of a condition are
 * checked, put into a CellValue and sent through AppendValueKey, so their keys are laid out as
 * those of cells are.
 */
#include "ValueKey.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "NumberKey.h"
#include "table/CalendarDate.h"

namespace tabulon::records {

namespace {

// The first byte of a key: the kind of its value.
constexpr char kTextKey = 'T', kNumberKey = 'N', kDateKey = 'D', kDateTimeKey = 'E',
               kLogicalKey = 'L', kBinaryKey = 'B', kUnreadableKey = 'U';

// Copies the object's bytes as they lie in memory, so the width and byte order are the machine's
// own and the reader must ask for the same type.
void AppendBytes(const void* from, std::size_t size, std::string& out) {
    out.append(static_cast<const char*>(from), size);
}

// Takes a T off the front and moves the view past it, so calls in a row read fields in a row. Too
// few bytes give zero and leave the view as it is. memcpy is used because the bytes in a key need
// not be aligned for T.
template <typename T>
T ReadBytes(std::string_view& bytes) {
    T value{};
    if (bytes.size() >= sizeof value) {
        std::memcpy(&value, bytes.data(), sizeof value);
        bytes.remove_prefix(sizeof value);
    }
    return value;
}

// Digits of text from at, count of them, as a number; -1 when one is not a digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
    // There is no check for overflow: the callers here ask for at most four digits. "07" goes 0,
    // then 0 * 10 + 7 = 7.
    int number = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return -1;
        }
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

}  // namespace

// Appends to out without clearing it, so a caller may put something before the key. When the
// result is false, out is unchanged.
bool AppendValueKey(const CellValue& value, std::string& out) {
    switch (value.kind) {
        case CellValue::Kind::Null: return false;
        case CellValue::Kind::Text:
            if (value.text.empty()) {
                return false;
            }
            out += kTextKey;
            out += value.text;
            return true;
        case CellValue::Kind::Number:
        case CellValue::Kind::Integer:
        case CellValue::Kind::Currency:
        case CellValue::Kind::Double:
            // All four number kinds share one letter, so the form a number was stored in does not
            // by itself split a group.
            out += kNumberKey;
            AppendNumberKey(value, out);
            return true;
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime:
            // The letters differ, so a date and the date-time at its midnight are two groups.
            out += value.kind == CellValue::Kind::Date ? kDateKey : kDateTimeKey;
            // ValueOfKey reads these fields back in this order, as three ints and, for a
            // date-time, a 64-bit number. A change of order or width here must be made there too.
            AppendBytes(&value.year, sizeof value.year, out);
            AppendBytes(&value.month, sizeof value.month, out);
            AppendBytes(&value.day, sizeof value.day, out);
            if (value.kind == CellValue::Kind::DateTime) {
                AppendBytes(&value.milliseconds, sizeof value.milliseconds, out);
            }
            return true;
        case CellValue::Kind::Logical:
            out += kLogicalKey;
            out += value.logical ? '1' : '0';
            return true;
        case CellValue::Kind::Binary:
            // Unlike an empty text, an empty binary value has a key: the letter alone.
            out += kBinaryKey;
            out += value.text;
            return true;
        case CellValue::Kind::Unreadable:
            out += kUnreadableKey;
            out += value.text;
            return true;
    }
    return false;
}

// Writes a letter for the form, then the number as it was held: its text for Number, its raw bytes
// for the others. ValueOfKey picks its way of reading by that letter.
void AppendKeyShown(const CellValue& value, std::string& out) {
    switch (value.kind) {
        case CellValue::Kind::Number:
            out += 'n';
            out += value.text;
            return;
        case CellValue::Kind::Integer:
        case CellValue::Kind::Currency:
            out += value.kind == CellValue::Kind::Integer ? 'i' : 'c';
            AppendBytes(&value.integer, sizeof value.integer, out);
            return;
        case CellValue::Kind::Double:
            out += 'd';
            AppendBytes(&value.number, sizeof value.number, out);
            return;
        // The other kinds are rebuilt from their key, so nothing is appended for them.
        default: return;
    }
}

CellValue ValueOfKey(std::string_view key, std::string_view shown) {
    CellValue value;
    if (key.empty()) {
        return value;
    }
    const char kind = key[0];
    // From here on key holds only the value's bytes, which the cases below take whole or read
    // piece by piece.
    key.remove_prefix(1);
    switch (kind) {
        case kTextKey:
            value.kind = CellValue::Kind::Text;
            value.text = key;
            break;
        case kBinaryKey:
            value.kind = CellValue::Kind::Binary;
            value.text = key;
            break;
        case kUnreadableKey:
            value.kind = CellValue::Kind::Unreadable;
            value.text = key;
            // The key carries the raw text but not the first reason, so a general one is given.
            value.why = "not readable as its type";
            break;
        case kLogicalKey:
            value.kind = CellValue::Kind::Logical;
            value.logical = key == "1";
            break;
        case kDateKey:
        case kDateTimeKey:
            value.kind = kind == kDateKey ? CellValue::Kind::Date : CellValue::Kind::DateTime;
            value.year = ReadBytes<int>(key);
            value.month = ReadBytes<int>(key);
            value.day = ReadBytes<int>(key);
            if (kind == kDateTimeKey) {
                value.milliseconds = ReadBytes<std::int64_t>(key);
            }
            break;
        case kNumberKey: {
            // A number is rebuilt from shown alone; without it the value stays as it was
            // constructed.
            if (shown.empty()) {
                break;
            }
            const char form = shown[0];
            shown.remove_prefix(1);
            if (form == 'n') {
                // With its double, as the decoder gives it.
                value.kind = CellValue::Kind::Number;
                value.text = shown;
                // from_chars takes no leading blank or plus sign and leaves the number alone on
                // failure. strtod then reads such texts, "+12.5" for one, and gives infinity for
                // one too large.
                if (std::from_chars(shown.data(), shown.data() + shown.size(), value.number).ec !=
                    std::errc()) {
                    value.number = std::strtod(value.text.c_str(), nullptr);
                }
            } else if (form == 'd') {
                value.kind = CellValue::Kind::Double;
                value.number = ReadBytes<double>(shown);
            } else {
                // Every letter but n, d and i is taken as Currency; AppendKeyShown writes c for
                // it.
                value.kind = form == 'i' ? CellValue::Kind::Integer : CellValue::Kind::Currency;
                value.integer = ReadBytes<std::int64_t>(shown);
            }
            break;
        }
        default: break;
    }
    return value;
}

bool AppendDateKey(std::string_view text, std::string& out) {
    // The length is tested first, so that the two dashes can be looked up within the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
    // DigitsAt gives -1 for a part that is not all digits, which is refused here before the
    // calendar is asked. Year 0000 is refused as well.
    if (year < 1 || month < 0 || day < 0 || !IsCalendarDate(year, month, day)) {
        return false;
    }
    CellValue value;
    value.kind = CellValue::Kind::Date;
    value.year = year;
    value.month = month;
    value.day = day;
    return AppendValueKey(value, out);
}

bool AppendDateTimeKey(std::string_view text, std::string& out) {
    std::string date;
    // The date's key goes into a string that is then dropped: the call only checks the date, and
    // out stays unchanged if the time proves wrong. The length test comes first, as the characters
    // up to 18 are read below.
    if (text.size() < 19 || !AppendDateKey(text.substr(0, 10), date) ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
        return false;
    }
    const int hours = DigitsAt(text, 11, 2), minutes = DigitsAt(text, 14, 2),
              seconds = DigitsAt(text, 17, 2);
    int milliseconds = 0;
    if (text.size() != 19) {
        // Only two lengths pass: 19 without a fraction, and 23 with a point and exactly three
        // digits. Any other gets -1 and is refused below.
        milliseconds = text.size() == 23 && text[19] == '.' ? DigitsAt(text, 20, 3) : -1;
    }
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
        milliseconds < 0) {
        return false;
    }
    CellValue value;
    value.kind = CellValue::Kind::DateTime;
    value.year = DigitsAt(text, 0, 4);
    value.month = DigitsAt(text, 5, 2);
    value.day = DigitsAt(text, 8, 2);
    // Milliseconds since midnight: 13:45:30.250 gives 825 minutes, 49,530 seconds, then
    // 49,530,250. The LL makes the last steps 64-bit.
    value.milliseconds = ((hours * 60 + minutes) * 60 + seconds) * 1000LL + milliseconds;
    return AppendValueKey(value, out);
}

}  // namespace tabulon::records
