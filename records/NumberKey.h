#pragma once

#include <string>
#include <string_view>

#include "table/CellValue.h"

namespace tabulon::records {

// Keys whose byte order (shorter first where one is the start of the other)
// is the order of the numbers they stand for, exactly: decimal texts of any
// length compare by their value, not as doubles, so "12.50" and "12.5" are
// equal and twenty-digit numbers keep their order.

// The key of a decimal text: [+-] digits [. digits] [e [+-] digits], with a
// digit before or after the point. False, and nothing appended, for any
// other text.
bool AppendDecimalKey(std::string_view decimal, std::string& out);

// The key of a number value (N, F, I, Y, B and O fields); false for a value
// of another kind. Infinities come before and after every other number, NaN
// after them all.
bool AppendNumberKey(const CellValue& value, std::string& out);

}  // namespace tabulon::records
