/*
 * Converts table cells to SQLite values and names the SQL type that a field's column declares.
 * MakeReady turns a cell into a SqlReady, whose text or blob bytes lie in a separate storage
 * string, and GiveResult passes it to SQLite. ResultValue does both for a single cell.
 */
#include "SqlValue.h"

#include <charconv>

#include <sqlite3.h>

#include "table/ValueText.h"

namespace tabulon::sql {

namespace {

// MakeReady and DeclaredType share this test, so a column declared INTEGER for N or F is also the
// one whose values are given as integers.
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
            // The letter B means a double in some table formats and binary content in others, so
            // the format decides.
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

SqlReady MakeReady(const CellValue& value, const Column& column, const TextDecoder& decoder,
                   std::string& storage) {
    using Kind = CellValue::Kind;
    using Type = SqlReady::Type;
    SqlReady ready;
    const auto bytes = [&](Type type, auto&& append) {
        ready.type = type;
        // An offset is kept rather than a pointer because storage may move as it grows. With 10
        // bytes already there, the text abc gets offset 10 and length 3, so several values can
        // share one storage.
        ready.offset = storage.size();
        append();
        ready.length = storage.size() - ready.offset;
        return ready;
    };
    const auto integer = [&](std::int64_t number) {
        ready.type = Type::Integer;
        ready.integer = number;
        return ready;
    };
    const auto real = [&](double number) {
        ready.type = Type::Real;
        ready.real = number;
        return ready;
    };
    switch (value.kind) {
        case Kind::Null:
            return ready;
        case Kind::Unreadable:
            ready.unreadable = true;
            return ready;
        case Kind::Text:
            return bytes(Type::Text, [&] { decoder.AppendUtf8(value.text, storage); });
        case Kind::Number: {
            // A whole number the normalised text holds exactly stays exact;
            // one past 64 bits, or with a fraction, is a double.
            std::int64_t whole = 0;
            const char* end = value.text.data() + value.text.size();
            const auto read = std::from_chars(value.text.data(), end, whole);
            // The whole text must be used up: 42 becomes an integer, while 12.5 stops at the point
            // and goes on as a double. A number too large for 64 bits, or an empty text, sets an
            // error and takes the same path.
            if (IsWholeNumberField(column) && read.ec == std::errc() && read.ptr == end) {
                return integer(whole);
            }
            return real(value.number);
        }
        case Kind::Integer:
            return integer(value.integer);
        case Kind::Currency:
            // Currency is held in ten-thousandths, so 12345 becomes 1.2345.
            return real(double(value.integer) / 10000.0);
        case Kind::Double:
            return real(value.number);
        case Kind::Date:
            return bytes(Type::Text, [&] { AppendDateText(storage, value); });
        case Kind::DateTime:
            return bytes(Type::Text, [&] { AppendDateTimeText(storage, value, ' '); });
        case Kind::Logical:
            return integer(value.logical ? 1 : 0);
        case Kind::Binary:
            return bytes(Type::Blob, [&] { storage += value.text; });
    }
    // A kind that matches no case above is counted as unreadable too.
    ready.unreadable = true;
    return ready;
}

void GiveResult(sqlite3_context* context, const SqlReady& ready, const char* storage) {
    using Type = SqlReady::Type;
    switch (ready.type) {
        case Type::Null:
            sqlite3_result_null(context);
            return;
        case Type::Integer:
            sqlite3_result_int64(context, ready.integer);
            return;
        case Type::Real:
            sqlite3_result_double(context, ready.real);
            return;
        case Type::Text:
            // SQLITE_TRANSIENT has SQLite copy the bytes before the call returns, so storage can
            // be reused for the next value.
            sqlite3_result_text64(context, storage + ready.offset, ready.length, SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
            return;
        case Type::Blob:
            sqlite3_result_blob64(context, storage + ready.offset, ready.length, SQLITE_TRANSIENT);
            return;
    }
}

bool ResultValue(sqlite3_context* context, const CellValue& value, const Column& column,
                 const TextDecoder& decoder, std::string& scratch) {
    scratch.clear();
    const SqlReady ready = MakeReady(value, column, decoder, scratch);
    // The data pointer is taken after MakeReady, which may have moved scratch while filling it.
    GiveResult(context, ready, scratch.data());
    // False tells the caller that the cell could not be read; the result has been set by then in
    // either case.
    return !ready.unreadable;
}

}  // namespace tabulon::sql
