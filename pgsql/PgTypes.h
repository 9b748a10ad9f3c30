#pragma once

#include <cstdint>
#include <string>

#include "table/CellValue.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/TableFormat.h"

namespace tabulon::pgsql {

// PostgreSQL's types for a table's fields, exact where the field is:
//   N and F without decimals: integer up to 9 digits, bigint up to 18, else
//     numeric(p,0); with decimals numeric(p,s), p the field's width;
//   Y: numeric(19,4); I and +: integer; Visual FoxPro's B and O: double
//     precision;
//   D: date; T and @: timestamp; L: boolean;
//   C, V, text memos and any other letter: text;
//   Visual FoxPro's binary memos, dBase's B memos, G, P, W, Q: bytea.
std::string PgType(const Column& column, TableFormat format);

// Appends value as a field of COPY's text format for its column of PgType:
// texts in UTF-8 less their NUL bytes (counted in nulsRemoved), with COPY's
// escapes; binary values as bytea's hex; a null as \N. False when the value
// could not be read, or does not fit its column, which is then \N too.
bool AppendCopyValue(std::string& out, const CellValue& value, const Column& column,
                     TableFormat format, const TextDecoder& decoder, std::string& scratch,
                     std::int64_t& nulsRemoved);

}  // namespace tabulon::pgsql
