/*
 * Turns result rows into JSON lines, CSV or an aligned table and hands the text to a callback in
 * pieces. A running statement and a held row are wrapped in two small readers with the same
 * methods, so one AppendRow formats both. Columns or Heading comes before a statement's rows, and
 * the text gathers in m_out until WriteWhenFull passes it on. Finish has to follow the last row,
 * as it gives out what m_table and m_out still hold.
 */
#include "ResultRows.h"

#include <charconv>
#include <cmath>

#include <sqlite3.h>

#include "export/AlignedRows.h"
#include "export/RecordRows.h"
#include "table/ValueText.h"

namespace tabulon::sql {

namespace {

// The size is checked after a whole row, so a piece can be longer than this: 65,500 bytes waiting
// and a row of 100 make a piece of 65,600.
constexpr std::size_t kPiece = 64 << 10;

// A row's values as a statement that runs gives them.
struct StatementValues {
    sqlite3_stmt* statement;

    int Count() const { return sqlite3_column_count(statement); }
    int Type(int column) const { return sqlite3_column_type(statement, column); }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement, column); }
    double Real(int column) const { return sqlite3_column_double(statement, column); }
    std::string_view Bytes(int column) const {
        // The pointer is fetched before the length because sqlite3_column_text may convert the
        // value, and sqlite3_column_bytes then gives the length of the converted form. The view
        // belongs to SQLite and ends with the next step of the statement.
        const void* bytes = Type(column) == SQLITE_BLOB ? sqlite3_column_blob(statement, column)
                                                         : sqlite3_column_text(statement, column);
        return {static_cast<const char*>(bytes), std::size_t(sqlite3_column_bytes(statement, column))};
    }
};

// The same of a row held.
struct HeldValues {
    // A reference, so the row must outlive this reader; HeldRow makes one just for the length of
    // its call.
    const std::vector<SpooledValue>& values;

    int Count() const { return int(values.size()); }
    int Type(int column) const {
        switch (values[std::size_t(column)].type) {
            case SpooledValue::Type::Integer: return SQLITE_INTEGER;
            case SpooledValue::Type::Real: return SQLITE_FLOAT;
            case SpooledValue::Type::Text: return SQLITE_TEXT;
            case SpooledValue::Type::Blob: return SQLITE_BLOB;
            case SpooledValue::Type::Null: break;
        }
        return SQLITE_NULL;
    }
    std::int64_t Integer(int column) const { return values[std::size_t(column)].integer; }
    double Real(int column) const { return values[std::size_t(column)].real; }
    std::string_view Bytes(int column) const { return values[std::size_t(column)].bytes; }
};

void AppendInteger(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no closing
    // zero, so the end it returns bounds the append.
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <typename Values>
void AppendJsonValue(std::string& out, const Values& values, int column) {
    switch (values.Type(column)) {
        case SQLITE_INTEGER:
            AppendInteger(out, values.Integer(column));
            return;
        case SQLITE_FLOAT: {
            const double number = values.Real(column);
            // JSON has no number for infinity or NaN, so those go out as a quoted string of their
            // text form.
            if (std::isfinite(number)) {
                AppendDoubleText(out, number);
            } else {
                std::string text;
                AppendDoubleText(text, number);
                writers::AppendJsonString(out, text);
            }
            return;
        }
        case SQLITE_TEXT:
            writers::AppendJsonString(out, values.Bytes(column));
            return;
        case SQLITE_BLOB:
            // The object keeps a blob apart from a text that happens to hold the same base64
            // letters.
            out += "{\"base64\":\"";
            AppendBase64(out, values.Bytes(column));
            out += "\"}";
            return;
        default:
            out += "null";
    }
}

// A value's text form, as CSV and the aligned table give it: nothing for
// NULL, a blob in base64.
template <typename Values>
void AppendValueText(std::string& text, const Values& values, int column) {
    switch (values.Type(column)) {
        case SQLITE_INTEGER:
            AppendInteger(text, values.Integer(column));
            break;
        case SQLITE_FLOAT:
            AppendDoubleText(text, values.Real(column));
            break;
        case SQLITE_TEXT:
            // This replaces what text held, while the other cases append to it, so text must come
            // in empty; both callers clear it first.
            text = values.Bytes(column);
            break;
        case SQLITE_BLOB:
            AppendBase64(text, values.Bytes(column));
            break;
        default:
            break;
    }
}

template <typename Values>
void AppendTableCell(writers::AlignedRows& table, const Values& values, int column,
                     std::string& text) {
    const int type = values.Type(column);
    // NULL is handled before AppendValueText, which would add nothing for it and make it look like
    // an empty text.
    if (type == SQLITE_NULL) {
        table.AddCell("NULL", false);
        return;
    }
    text.clear();
    AppendValueText(text, values, column);
    table.AddCell(text, type == SQLITE_INTEGER || type == SQLITE_FLOAT);
}

}  // namespace

void ResultRows::Columns(sqlite3_stmt* statement) {
    std::vector<ResultColumn> columns;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const char* declared = sqlite3_column_decltype(statement, i);
        columns.push_back({sqlite3_column_name(statement, i),
                           declared ? std::optional<std::string>(declared) : std::nullopt});
    }
    Heading(columns);
}

void ResultRows::Heading(const std::vector<ResultColumn>& columns) {
    if (columns.empty()) {
        return;  // a statement that gives no rows
    }
    if (m_format == writers::RowFormat::Table) {
        std::vector<std::string> names;
        for (const ResultColumn& column : columns) {
            names.push_back(column.name);
        }
        m_table.Begin(m_out, names);
        return;
    }
    if (m_format == writers::RowFormat::Csv) {
        // The mark goes before the first heading alone; a second SELECT in the same query adds its
        // heading without one, since the mark counts as such only at the start of the text.
        m_out += m_started ? "" : "\xEF\xBB\xBF";
        m_started = true;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            m_out += i ? "," : "";
            writers::AppendCsvItem(m_out, columns[i].name);
        }
        m_out += "\r\n";
        return;
    }
    m_out += "{\"columns\":[";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A column id declared INTEGER gives {"name":"id","type":"INTEGER"}.
        m_out += i ? ",{\"name\":" : "{\"name\":";
        writers::AppendJsonString(m_out, columns[i].name);
        m_out += ",\"type\":";
        if (columns[i].declaredType) {
            writers::AppendJsonString(m_out, *columns[i].declaredType);
        } else {
            m_out += "null";
        }
        m_out += '}';
    }
    m_out += "]}\n";
}

template <typename Values>
bool ResultRows::AppendRow(const Values& values) {
    const int count = values.Count();
    if (m_format == writers::RowFormat::Table) {
        for (int i = 0; i < count; ++i) {
            AppendTableCell(m_table, values, i, m_text);
        }
        m_table.EndRow(m_out);
    } else if (m_format == writers::RowFormat::Csv) {
        for (int i = 0; i < count; ++i) {
            m_out += i ? "," : "";
            // m_text is a member so that its memory is reused from cell to cell; it must be
            // emptied here or a NULL would repeat the cell before it.
            m_text.clear();
            AppendValueText(m_text, values, i);
            writers::AppendCsvItem(m_out, m_text);
        }
        m_out += "\r\n";
    } else {
        m_out += "{\"values\":[";
        for (int i = 0; i < count; ++i) {
            m_out += i ? "," : "";
            AppendJsonValue(m_out, values, i);
        }
        m_out += "]}\n";
    }
    // Below kPiece the row succeeds without a write, so a failing callback shows up at the row
    // that fills a piece, or in Finish.
    return m_out.size() < kPiece || WriteWhenFull();
}

bool ResultRows::Row(sqlite3_stmt* statement) {
    return AppendRow(StatementValues{statement});
}

bool ResultRows::HeldRow(const std::vector<SpooledValue>& values) {
    return AppendRow(HeldValues{values});
}

bool ResultRows::WriteWhenFull() {
    // After one failure the callback is not called again, and the result stays false through
    // Finish.
    m_failed = m_failed || !m_write(m_out);
    // The callback gets the string itself and may move its contents out; clearing makes it empty
    // and usable again either way.
    m_out.clear();
    return !m_failed;
}

// The table goes first, since it may add its last rows to m_out. The write follows even when m_out
// is empty, so the callback must accept an empty string.
bool ResultRows::Finish() {
    m_table.Finish(m_out);
    return WriteWhenFull();
}

}  // namespace tabulon::sql
