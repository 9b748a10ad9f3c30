#pragma once

#include <string>
#include <string_view>

#include "table/CellValue.h"

namespace tabulon::records {

// The groups values fall into, as the frequency table counts them and the in
// and not-in conditions match them: equal typed values, letter case counting.
// Texts by their bytes in the table's code page, numbers by their value (12.5
// and 12.50 are one), dates by the day, date-times to the millisecond,
// logicals, binary values by their bytes, an unreadable value by its raw text,
// apart from every readable one. Nulls and empty texts have no key: they are
// one group of their own.
bool AppendValueKey(const CellValue& value, std::string& out);

// What a key cannot tell of its value: a number's form as the table held it
// (for the others nothing), so that a group is shown as its first value was.
void AppendKeyShown(const CellValue& value, std::string& out);

// The value of a group from its key and what AppendKeyShown gave of it.
CellValue ValueOfKey(std::string_view key, std::string_view shown);

// The keys of a date (YYYY-MM-DD) and a date-time (YYYY-MM-DDTHH:MM:SS with
// .mmm, a blank allowed for the T), as the dates and date-times given to an
// in condition; false for any other text.
bool AppendDateKey(std::string_view text, std::string& out);
bool AppendDateTimeKey(std::string_view text, std::string& out);

}  // namespace tabulon::records
