#include "ResultRows.h"

#include <charconv>
#include <cmath>

#include <sqlite3.h>

#include "export/AlignedRows.h"
#include "export/RecordRows.h"
#include "table/ValueText.h"

namespace tabulon::sql {

namespace {

constexpr std::size_t kPiece = 64 << 10;

std::string_view TextOf(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return {text, std::size_t(sqlite3_column_bytes(statement, column))};
}

std::string_view BlobOf(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return {bytes, std::size_t(sqlite3_column_bytes(statement, column))};
}

void AppendInteger(std::string& out, std::int64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendJsonValue(std::string& out, sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            AppendInteger(out, sqlite3_column_int64(statement, column));
            return;
        case SQLITE_FLOAT: {
            const double number = sqlite3_column_double(statement, column);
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
            writers::AppendJsonString(out, TextOf(statement, column));
            return;
        case SQLITE_BLOB:
            out += "{\"base64\":\"";
            AppendBase64(out, BlobOf(statement, column));
            out += "\"}";
            return;
        default:
            out += "null";
    }
}

// A value's text form, as CSV and the aligned table give it: nothing for
// NULL, a blob in base64.
void AppendValueText(std::string& text, sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            AppendInteger(text, sqlite3_column_int64(statement, column));
            break;
        case SQLITE_FLOAT:
            AppendDoubleText(text, sqlite3_column_double(statement, column));
            break;
        case SQLITE_TEXT:
            text = TextOf(statement, column);
            break;
        case SQLITE_BLOB:
            AppendBase64(text, BlobOf(statement, column));
            break;
        default:
            break;
    }
}

void AppendTableCell(writers::AlignedRows& table, sqlite3_stmt* statement, int column,
                     std::string& text) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL) {
        table.AddCell("NULL", false);
        return;
    }
    text.clear();
    AppendValueText(text, statement, column);
    table.AddCell(text, type == SQLITE_INTEGER || type == SQLITE_FLOAT);
}

}  // namespace

void ResultRows::Columns(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    if (count == 0) {
        return;  // a statement that gives no rows
    }
    if (m_format == writers::RowFormat::Table) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.emplace_back(sqlite3_column_name(statement, i));
        }
        m_table.Begin(m_out, names);
        return;
    }
    if (m_format == writers::RowFormat::Csv) {
        m_out += m_started ? "" : "\xEF\xBB\xBF";
        m_started = true;
        for (int i = 0; i < count; ++i) {
            m_out += i ? "," : "";
            writers::AppendCsvItem(m_out, sqlite3_column_name(statement, i));
        }
        m_out += "\r\n";
        return;
    }
    m_out += "{\"columns\":[";
    for (int i = 0; i < count; ++i) {
        m_out += i ? ",{\"name\":" : "{\"name\":";
        writers::AppendJsonString(m_out, sqlite3_column_name(statement, i));
        m_out += ",\"type\":";
        const char* declared = sqlite3_column_decltype(statement, i);
        if (declared) {
            writers::AppendJsonString(m_out, declared);
        } else {
            m_out += "null";
        }
        m_out += '}';
    }
    m_out += "]}\n";
}

bool ResultRows::Row(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    if (m_format == writers::RowFormat::Table) {
        for (int i = 0; i < count; ++i) {
            AppendTableCell(m_table, statement, i, m_text);
        }
        m_table.EndRow(m_out);
    } else if (m_format == writers::RowFormat::Csv) {
        for (int i = 0; i < count; ++i) {
            m_out += i ? "," : "";
            m_text.clear();
            AppendValueText(m_text, statement, i);
            writers::AppendCsvItem(m_out, m_text);
        }
        m_out += "\r\n";
    } else {
        m_out += "{\"values\":[";
        for (int i = 0; i < count; ++i) {
            m_out += i ? "," : "";
            AppendJsonValue(m_out, statement, i);
        }
        m_out += "]}\n";
    }
    return m_out.size() < kPiece || WriteWhenFull();
}

bool ResultRows::WriteWhenFull() {
    m_failed = m_failed || !m_write(m_out);
    m_out.clear();
    return !m_failed;
}

bool ResultRows::Finish() {
    m_table.Finish(m_out);
    return WriteWhenFull();
}

}  // namespace tabulon::sql
