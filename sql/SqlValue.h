#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/CellValue.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/TableFormat.h"

struct sqlite3_context;

namespace tabulon::sql {

// The one rule by which a field's values become SQL values, and the type
// its column is declared with:
//   I, +, and N and F without decimals: INTEGER where the value fits 64
//     bits, else REAL;
//   other N and F, Visual FoxPro's B (a double), O, Y: REAL;
//   D: TEXT YYYY-MM-DD; T, @: TEXT YYYY-MM-DD HH:MM:SS[.mmm], so that
//     SQLite's date functions read them;
//   L: 1 or 0; C, V and text memos: TEXT in UTF-8;
//   binary memos, G, P, W, Q: BLOB;
//   blanks, nulls, memo fields pointing to no memo, and unreadable values:
//     NULL.
const char* DeclaredType(const Column& column, TableFormat format);

// A field's value under that rule, made where it is decoded and given to
// SQLite where SQLite asks for it: a text's or a blob's bytes are kept in the
// storage it was made with, from offset on. An unreadable value is a NULL.
struct SqlReady {
    enum class Type : std::uint8_t { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    bool unreadable = false;
    union {
        std::int64_t integer = 0;
        double real;
        std::size_t offset;
    };
    std::size_t length = 0;
};

// value as SQL takes it, its bytes (if any) appended to storage.
SqlReady MakeReady(const CellValue& value, const Column& column, const TextDecoder& decoder,
                   std::string& storage);

// Gives SQLite ready, whose bytes storage holds, as the result of context.
void GiveResult(sqlite3_context* context, const SqlReady& ready, const char* storage);

// Both at once; false when the value could not be read, which SQL sees as
// NULL. scratch keeps its storage for the next value.
bool ResultValue(sqlite3_context* context, const CellValue& value, const Column& column,
                 const TextDecoder& decoder, std::string& scratch);

}  // namespace tabulon::sql
