#pragma once

#include <string>

#include "CellValue.h"
#include "CodePage.h"

namespace tabulon {

// The text forms of typed values, shared by every output that shows them:
// numbers as the table holds them, currency with its four decimals, doubles
// in the shortest form that reads back to the same double ("NaN", "Infinity",
// "-Infinity" where not finite), dates as YYYY-MM-DD, date-times as
// YYYY-MM-DDTHH:MM:SS with .mmm when the milliseconds are not 0, logicals as
// true and false, texts decoded to UTF-8, binary values in base64, an
// unreadable value as its raw text, a null as nothing.
void AppendValueText(std::string& out, const CellValue& value, const TextDecoder& decoder);

void AppendDoubleText(std::string& out, double number);
void AppendCurrencyText(std::string& out, std::int64_t tenThousandths);
void AppendDateText(std::string& out, const CellValue& value);
// separator stands between the date and the time: 'T' as ISO 8601 writes
// it, or a blank for people to read.
void AppendDateTimeText(std::string& out, const CellValue& value, char separator = 'T');
void AppendBase64(std::string& out, std::string_view bytes);

}  // namespace tabulon
