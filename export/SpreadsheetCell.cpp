/*
 * Decides what a table's raw cell text becomes in a spreadsheet. ToSpreadsheetCell looks up the
 * rule for the field's type, trims the text and passes it to Number, Date, Logical or Text. The
 * first three return a default cell, whose kind is Empty, when the text doesn't parse. Text cells
 * point into the caller's bytes rather than copy them, so those bytes must outlive the cell.
 */
#include "SpreadsheetCell.h"

#include <charconv>
#include <system_error>

#include "CellTrim.h"
#include "table/CalendarDate.h"
#include "table/FieldType.h"

namespace tabulon::writers {

namespace {

constexpr int kSignificantDigitsKept = 15;
constexpr int kFirstSpreadsheetYear = 1900;
constexpr int kFirstAgreedMonth = 3;  // of kFirstSpreadsheetYear

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

SpreadsheetCell Text(std::string_view text) {
    SpreadsheetCell cell;
    if (!text.empty()) {
        cell.kind = SpreadsheetCell::Kind::Text;
        cell.text = text;
    }
    return cell;
}

// [+-] digits [. digits] [e [+-] digits], with a digit before or after the
// point. *significant is the count of digits from the first to the last that
// is not 0.
bool IsDecimalNumber(std::string_view text, int* significant) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    int digits = 0, firstNonZero = -1, lastNonZero = -1;
    for (bool point = false; i < text.size(); ++i) {
        // A second point isn't skipped; it ends the loop as any other character does, and the
        // final length test then refuses the text.
        if (text[i] == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(text[i])) {
            break;
        }
        if (text[i] != '0') {
            firstNonZero = firstNonZero < 0 ? digits : firstNonZero;
            lastNonZero = digits;
        }
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        // An exponent needs a digit, so "1e" and "1e+" are refused. *significant is left unset on
        // this way out.
        if (i == exponentStart) {
            return false;
        }
    }
    *significant = firstNonZero < 0 ? 0 : lastNonZero - firstNonZero + 1;
    return i == text.size();
}

SpreadsheetCell Number(std::string_view text) {
    int significant = 0;
    if (!IsDecimalNumber(text, &significant)) {
        return SpreadsheetCell();
    }
    // Checked before parsing, so a long number keeps its text exactly, a leading + included.
    if (significant > kSignificantDigitsKept) {
        return Text(text);
    }
    // from_chars accepts a minus sign but no plus.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const std::from_chars_result parsed =
        std::from_chars(text.data(), text.data() + text.size(), value);
    // A well-formed number can still fail here: "1e999" is past a double's range and gives an
    // empty cell.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
        return SpreadsheetCell();
    }
    SpreadsheetCell cell;
    cell.kind = SpreadsheetCell::Kind::Number;
    // Turns the negative zero that "-0" parses to into plain 0.
    cell.number = value == 0 ? 0.0 : value;
    return cell;
}

SpreadsheetCell Date(std::string_view text) {
    if (text.size() != 8) {
        return SpreadsheetCell();
    }
    int value[8];
    for (std::size_t i = 0; i < 8; ++i) {
        if (!IsDigit(text[i])) {
            return SpreadsheetCell();
        }
        value[i] = text[i] - '0';
    }
    SpreadsheetCell cell;
    cell.year = value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3];
    cell.month = value[4] * 10 + value[5];
    cell.day = value[6] * 10 + value[7];
    // Years before 1900 give an empty cell, not DateText: "18991231" is Empty, "19000228" is
    // DateText and "19000301" is Date.
    if (cell.year < kFirstSpreadsheetYear || !IsCalendarDate(cell.year, cell.month, cell.day)) {
        return SpreadsheetCell();
    }
    cell.kind = cell.year == kFirstSpreadsheetYear && cell.month < kFirstAgreedMonth
                    ? SpreadsheetCell::Kind::DateText
                    : SpreadsheetCell::Kind::Date;
    return cell;
}

SpreadsheetCell Logical(std::string_view text) {
    SpreadsheetCell cell;
    // A blank cell has been trimmed to length 0 and stays Empty, as does a single character
    // outside the cases below, such as "?".
    if (text.size() != 1) {
        return cell;
    }
    switch (text.front()) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            cell.kind = SpreadsheetCell::Kind::Boolean;
            cell.boolean = true;
            break;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            cell.kind = SpreadsheetCell::Kind::Boolean;
            cell.boolean = false;
            break;
        default: break;
    }
    return cell;
}

}  // namespace

SpreadsheetCell ToSpreadsheetCell(const DbfFieldDescriptor& field, std::string_view cell) {
    switch (FieldTypeOf(field.type).spreadsheetRule) {
        case SpreadsheetRule::Number: return Number(TrimWhiteSpace(cell));
        case SpreadsheetRule::Date: return Date(TrimWhiteSpace(cell));
        case SpreadsheetRule::Logical: return Logical(TrimWhiteSpace(cell));
        case SpreadsheetRule::Text: break;
    }
    // Only the end is trimmed, so leading spaces in a text are kept.
    return Text(TrimTrailingWhiteSpace(cell));
}

}  // namespace tabulon::writers
