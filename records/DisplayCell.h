#pragma once

#include <string>

#include "table/CellValue.h"
#include "table/CodePage.h"
#include "table/Column.h"

namespace tabulon::records {

// A value as the browse window shows it in a cell: its text in UTF-8 and what
// kind of value it was, which decides its alignment and colour.
struct DisplayCell {
    std::string text;
    CellValue::Kind kind = CellValue::Kind::Null;
    const char* why = "";  // for an unreadable value
};

// Numbers as the table holds them, but without the zeros that end the
// fraction of a field of more than four decimals; doubles with their field's
// decimals (the shortest form without any); currency with four decimals, dates as
// YYYY-MM-DD, date-times as YYYY-MM-DD HH:MM:SS, logicals as a check mark or a
// cross, memo text as its first line up to its 300th character ("…" when
// there is more), binary values as "(binary, N bytes)", nulls blank,
// unreadable values as their raw text.
DisplayCell ToDisplayCell(const CellValue& value, const Column& column, const TextDecoder& decoder);

// The bytes of a memo a cell shows at the most, for DecodeContext::memoBytes:
// 300 characters of at most four bytes, and one more to tell there is more.
constexpr std::size_t kMemoBytesShown = 4 * 300 + 1;

}  // namespace tabulon::records
