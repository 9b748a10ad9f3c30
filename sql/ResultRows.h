#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ResultValue.h"
#include "SqlConnection.h"
#include "export/AlignedRows.h"
#include "export/RowFormats.h"

namespace tabulon::sql {

// A query's results in one of the text forms of typed rows:
// JSON lines: {"columns":[{"name":…,"type":…}]} with the declared type or
// null, then {"values":[…]} per row, values in records' JSON forms (numbers,
// strings, null, {"base64":…} for a blob);
// CSV (RFC 4180): a byte-order mark, a heading of the columns' names, then
// the rows, values in their text forms, CR LF after each row.
// The aligned table: a heading of the columns' names, then the rows in
// columns measured on the first rows, NULL shown as NULL.
// Each statement of the query that gives rows has its heading and rows.
// The text is handed to write in pieces; a write returning false stops the
// query.
class ResultRows : public ResultSink {
public:
    using Write = std::function<bool(std::string& out)>;

    ResultRows(writers::RowFormat format, Write write)
        : m_format(format), m_write(std::move(write)) {}

    void Columns(sqlite3_stmt* statement) override;
    bool Row(sqlite3_stmt* statement) override;
    // The same of a result held, as the spool holds it.
    void Heading(const std::vector<ResultColumn>& columns);
    bool HeldRow(const std::vector<SpooledValue>& values);
    // Writes what is held; false when a write failed.
    bool Finish();

private:
    template <typename Values>
    bool AppendRow(const Values& values);
    bool WriteWhenFull();

    writers::RowFormat m_format;
    Write m_write;
    std::string m_out;
    std::string m_text;
    writers::AlignedRows m_table;
    bool m_failed = false;
    // Whether the text has begun: CSV's byte-order mark comes first only.
    bool m_started = false;
};

}  // namespace tabulon::sql
