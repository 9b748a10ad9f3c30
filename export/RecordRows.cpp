#include "RecordRows.h"

#include <cmath>
#include <cstdio>

#include "ValueText.h"

namespace tabulon::writers {

namespace {

bool NeedsQuotes(const std::string& text) {
    return text.find_first_of(",\"\r\n") != std::string::npos;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void RecordRows::AppendHeading(std::string& out, const std::vector<const Column*>& columns) const {
    if (m_format == RowFormat::Csv) {
        out += "\xEF\xBB\xBF";
        AppendCsvItem(out, "deleted");
        for (const Column* column : columns) {
            out += ',';
            AppendCsvItem(out, m_decoder.ToUtf8(column->name));
        }
        out += "\r\n";
        return;
    }
    out += "{\"columns\":[";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = *columns[i];
        out += i ? ",{\"name\":" : "{\"name\":";
        AppendJsonString(out, m_decoder.ToUtf8(column.name));
        out += ",\"type\":";
        AppendJsonString(out, std::string(1, column.type));
        out += ",\"length\":" + std::to_string(column.length) +
               ",\"decimals\":" + std::to_string(column.decimals) + "}";
    }
    out += "]}\n";
}

void RecordRows::AppendRow(std::string& out, std::int64_t recordNumber, bool deleted,
                           const std::vector<CellValue>& values) const {
    if (m_format == RowFormat::Csv) {
        out += deleted ? "*" : "";
        std::string text;
        for (const CellValue& value : values) {
            text.clear();
            AppendValueText(text, value, m_decoder);
            out += ',';
            AppendCsvItem(out, text);
        }
        out += "\r\n";
        return;
    }
    out += "{\"recno\":" + std::to_string(recordNumber) +
           (deleted ? ",\"deleted\":true,\"values\":[" : ",\"deleted\":false,\"values\":[");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) {
            out += ',';
        }
        AppendJsonValue(out, values[i]);
    }
    out += "]}\n";
}

void RecordRows::AppendJsonValue(std::string& out, const CellValue& value) const {
    std::string text;
    switch (value.kind) {
        case CellValue::Kind::Null: out += "null"; return;
        case CellValue::Kind::Logical: out += value.logical ? "true" : "false"; return;
        case CellValue::Kind::Number:
        case CellValue::Kind::Integer:
        case CellValue::Kind::Currency: AppendValueText(out, value, m_decoder); return;
        case CellValue::Kind::Double:
            if (std::isfinite(value.number)) {
                AppendDoubleText(out, value.number);
            } else {
                AppendDoubleText(text, value.number);
                AppendJsonString(out, text);
            }
            return;
        case CellValue::Kind::Binary:
            out += "{\"base64\":";
            AppendBase64(text, value.text);
            AppendJsonString(out, text);
            out += '}';
            return;
        case CellValue::Kind::Unreadable:
            out += "{\"unreadable\":";
            AppendJsonString(out, m_decoder.ToUtf8(value.text));
            out += '}';
            return;
        case CellValue::Kind::Text:
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime:
            AppendValueText(text, value, m_decoder);
            AppendJsonString(out, text);
            return;
    }
}

void RecordRows::AppendCsvItem(std::string& out, const std::string& text) const {
    if (!NeedsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

}  // namespace tabulon::writers
