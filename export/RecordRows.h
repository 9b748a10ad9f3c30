#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RowFormats.h"
#include "table/CellValue.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/FieldType.h"

namespace tabulon::writers {

// The rows of the text forms, JSON lines and CSV: both name the columns
// first, then give one row per record.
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

    // Takes what out holds and empties it; false when it could not be
    // written.
    using Spill = std::function<bool(std::string& out)>;

    void AppendHeading(std::string& out, const std::vector<const Column*>& columns) const;
    // With spill, a text of more than kLongText bytes is decoded and escaped a
    // piece at a time and out spilled as it grows, so that it never stands in
    // memory whole in another form; false when a spill failed, the row then
    // left unfinished.
    bool AppendRow(std::string& out, std::int64_t recordNumber, bool deleted,
                   const std::vector<CellValue>& values, const Spill& spill = {}) const;

    static constexpr std::size_t kLongText = 64 << 10;

private:
    void AppendJsonValue(std::string& out, const CellValue& value) const;
    // A text or unreadable value's text, decoded and escaped, quotes
    // included, a piece at a time.
    bool AppendLongText(std::string& out, const CellValue& value, const Spill& spill) const;

    RowFormat m_format;
    const TextDecoder& m_decoder;
    mutable std::string m_text;
};

// A record's values in the columns' order, as every row writer takes them,
// decoded into storage kept from record to record. One object per thread.
class RecordValues {
public:
    RecordValues(const DecodeContext& context, const std::vector<const Column*>& columns)
        : m_context(context), m_columns(columns), m_values(columns.size()) {}

    const std::vector<CellValue>& Decode(std::string_view record);

private:
    const DecodeContext m_context;
    const std::vector<const Column*>& m_columns;
    std::vector<CellValue> m_values;
};

// A value in the JSON form of records' rows; text is storage kept between
// calls.
void AppendJsonValue(std::string& out, const CellValue& value, const TextDecoder& decoder,
                     std::string& text);
// text (UTF-8) as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);
// text as one item of a CSV row, quoted where it needs to be.
void AppendCsvItem(std::string& out, std::string_view text);

}  // namespace tabulon::writers
