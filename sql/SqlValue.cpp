#include "SqlValue.h"

#include <charconv>

#include <sqlite3.h>

#include "table/ValueText.h"

namespace tabulon::sql {

namespace {

bool IsWholeNumberField(const Column& column) {
    return (column.type == 'N' || column.type == 'F') && column.decimals == 0;
}

}  // namespace

const char* DeclaredType(const Column& column, TableFormat format) {
    switch (column.type) {
        case 'I':
        case '+':
        case 'L':
            return "INTEGER";
        case 'N':
        case 'F':
            return IsWholeNumberField(column) ? "INTEGER" : "REAL";
        case 'O':
        case 'Y':
            return "REAL";
        case 'B':
            return TraitsOf(format).letterB == LetterB::Double ? "REAL" : "BLOB";
        case 'G':
        case 'P':
        case 'W':
        case 'Q':
            return "BLOB";
        default:
            return "TEXT";
    }
}

bool ResultValue(sqlite3_context* context, const CellValue& value, const Column& column,
                 const TextDecoder& decoder, std::string& scratch) {
    using Kind = CellValue::Kind;
    switch (value.kind) {
        case Kind::Null:
            sqlite3_result_null(context);
            return true;
        case Kind::Unreadable:
            sqlite3_result_null(context);
            return false;
        case Kind::Text:
            scratch.clear();
            decoder.AppendUtf8(value.text, scratch);
            sqlite3_result_text64(context, scratch.data(), scratch.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
            return true;
        case Kind::Number: {
            // A whole number the normalised text holds exactly stays exact;
            // one past 64 bits, or with a fraction, is a double.
            std::int64_t whole = 0;
            const char* end = value.text.data() + value.text.size();
            const auto read = std::from_chars(value.text.data(), end, whole);
            if (IsWholeNumberField(column) && read.ec == std::errc() && read.ptr == end) {
                sqlite3_result_int64(context, whole);
            } else {
                sqlite3_result_double(context, value.number);
            }
            return true;
        }
        case Kind::Integer:
            sqlite3_result_int64(context, value.integer);
            return true;
        case Kind::Currency:
            sqlite3_result_double(context, double(value.integer) / 10000.0);
            return true;
        case Kind::Double:
            sqlite3_result_double(context, value.number);
            return true;
        case Kind::Date:
            scratch.clear();
            AppendDateText(scratch, value);
            sqlite3_result_text64(context, scratch.data(), scratch.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
            return true;
        case Kind::DateTime:
            scratch.clear();
            AppendDateTimeText(scratch, value, ' ');
            sqlite3_result_text64(context, scratch.data(), scratch.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
            return true;
        case Kind::Logical:
            sqlite3_result_int(context, value.logical ? 1 : 0);
            return true;
        case Kind::Binary:
            sqlite3_result_blob64(context, value.text.data(), value.text.size(), SQLITE_TRANSIENT);
            return true;
    }
    sqlite3_result_null(context);
    return false;
}

}  // namespace tabulon::sql
