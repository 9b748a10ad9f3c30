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

bool SqlCellOf(const CellValue& value, const Column& column, const TextDecoder& decoder,
               std::string& scratch, SqlCell& cell) {
    using Kind = CellValue::Kind;
    using Type = SqlCell::Type;
    cell.type = Type::Null;
    switch (value.kind) {
        case Kind::Null:
            return true;
        case Kind::Unreadable:
            return false;
        case Kind::Text:
            scratch.clear();
            decoder.AppendUtf8(value.text, scratch);
            cell.type = Type::Text;
            cell.bytes = scratch;
            return true;
        case Kind::Number: {
            // A whole number the normalised text holds exactly stays exact;
            // one past 64 bits, or with a fraction, is a double.
            const char* end = value.text.data() + value.text.size();
            const auto read = std::from_chars(value.text.data(), end, cell.integer);
            const bool whole = IsWholeNumberField(column) && read.ec == std::errc() && read.ptr == end;
            cell.type = whole ? Type::Integer : Type::Real;
            cell.real = value.number;
            return true;
        }
        case Kind::Integer:
            cell.type = Type::Integer;
            cell.integer = value.integer;
            return true;
        case Kind::Currency:
            cell.type = Type::Real;
            cell.real = double(value.integer) / 10000.0;
            return true;
        case Kind::Double:
            cell.type = Type::Real;
            cell.real = value.number;
            return true;
        case Kind::Date:
        case Kind::DateTime:
            scratch.clear();
            if (value.kind == Kind::Date) {
                AppendDateText(scratch, value);
            } else {
                AppendDateTimeText(scratch, value, ' ');
            }
            cell.type = Type::Text;
            cell.bytes = scratch;
            return true;
        case Kind::Logical:
            cell.type = Type::Integer;
            cell.integer = value.logical ? 1 : 0;
            return true;
        case Kind::Binary:
            cell.type = Type::Blob;
            cell.bytes = value.text;
            return true;
    }
    return false;
}

bool ResultValue(sqlite3_context* context, const CellValue& value, const Column& column,
                 const TextDecoder& decoder, std::string& scratch) {
    SqlCell cell;
    const bool readable = SqlCellOf(value, column, decoder, scratch, cell);
    switch (cell.type) {
        case SqlCell::Type::Null:
            sqlite3_result_null(context);
            break;
        case SqlCell::Type::Integer:
            sqlite3_result_int64(context, cell.integer);
            break;
        case SqlCell::Type::Real:
            sqlite3_result_double(context, cell.real);
            break;
        case SqlCell::Type::Text:
            sqlite3_result_text64(context, cell.bytes.data(), cell.bytes.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
            break;
        case SqlCell::Type::Blob:
            sqlite3_result_blob64(context, cell.bytes.data(), cell.bytes.size(), SQLITE_TRANSIENT);
            break;
    }
    return readable;
}

}  // namespace tabulon::sql
