#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CellValue.h"
#include "CodePage.h"
#include "Column.h"

namespace tabulon::writers {

// The forms in which typed records leave the program whole: JSON lines and
// CSV. Both name the columns first, then give one row per record.
enum class RowFormat { JsonLines, Csv };

// JSON lines: {"columns":[{"name":…,"type":…,"length":…,"decimals":…},…]},
// then {"recno":N,"deleted":false,"values":[…]} per record, texts as
// strings, numbers as numbers, nulls as null, binary values as
// {"base64":…}, unreadable ones as {"unreadable":…}.
// CSV (RFC 4180): a byte-order mark and a heading row, "deleted" first; "*"
// there for a deleted record; values in their text forms; quoted where
// needed; CR LF after each row.
//
// One object per thread: it keeps the text of the value in hand between
// calls, so that rows are made without allocating for each value.
class RecordRows {
public:
    RecordRows(RowFormat format, const TextDecoder& decoder)
        : m_format(format), m_decoder(decoder) {}

    void AppendHeading(std::string& out, const std::vector<const Column*>& columns) const;
    void AppendRow(std::string& out, std::int64_t recordNumber, bool deleted,
                   const std::vector<CellValue>& values) const;

private:
    void AppendJsonValue(std::string& out, const CellValue& value) const;

    RowFormat m_format;
    const TextDecoder& m_decoder;
    mutable std::string m_text;
};

// text (UTF-8) as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace tabulon::writers
