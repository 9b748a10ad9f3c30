#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// A value under the rule, as SQLite holds it: its storage class and what it
// holds, a text's or a blob's bytes in bytes.
struct SqlCell {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
};

// value under the rule: a text's bytes (UTF-8, and dates' ISO forms) are made
// in scratch, a blob's point into value. False when the value could not be
// read, which is NULL then.
bool SqlCellOf(const CellValue& value, const Column& column, const TextDecoder& decoder,
               std::string& scratch, SqlCell& cell);

// Gives SQLite value as the result of context; false when the value could
// not be read, which SQL sees as NULL. scratch keeps its storage for the
// next value.
bool ResultValue(sqlite3_context* context, const CellValue& value, const Column& column,
                 const TextDecoder& decoder, std::string& scratch);

}  // namespace tabulon::sql
