#include "RecordRows.h"

#include <charconv>
#include <cmath>

#include "ValueText.h"

namespace tabulon::writers {

namespace {

bool NeedsQuotes(std::string_view text) {
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendCsvItem(std::string& out, std::string_view text) {
    if (!NeedsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (std::size_t start = 0;;) {
        const std::size_t quote = text.find('"', start);
        if (quote == std::string_view::npos) {
            out.append(text.data() + start, text.size() - start);
            break;
        }
        out.append(text.data() + start, quote + 1 - start);
        out += '"';
        start = quote + 1;
    }
    out += '"';
}

void AppendInteger(std::string& out, std::int64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Runs of characters that need no escape are copied whole.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text.data() + start, i - start);
        start = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(escaped, sizeof escaped);
            }
        }
    }
    out.append(text.data() + start, text.size() - start);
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
        // A damaged descriptor's type is any byte: decoded like the name, so
        // that the line stays UTF-8.
        out += ",\"type\":";
        AppendJsonString(out, m_decoder.ToUtf8(std::string_view(&column.type, 1)));
        out += ",\"length\":";
        AppendInteger(out, column.length);
        out += ",\"decimals\":";
        AppendInteger(out, column.decimals);
        out += '}';
    }
    out += "]}\n";
}

void RecordRows::AppendRow(std::string& out, std::int64_t recordNumber, bool deleted,
                           const std::vector<CellValue>& values) const {
    if (m_format == RowFormat::Csv) {
        out += deleted ? "*" : "";
        for (const CellValue& value : values) {
            m_text.clear();
            AppendValueText(m_text, value, m_decoder);
            out += ',';
            AppendCsvItem(out, m_text);
        }
        out += "\r\n";
        return;
    }
    out += "{\"recno\":";
    AppendInteger(out, recordNumber);
    out += deleted ? ",\"deleted\":true,\"values\":[" : ",\"deleted\":false,\"values\":[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) {
            out += ',';
        }
        AppendJsonValue(out, values[i]);
    }
    out += "]}\n";
}

void RecordRows::AppendJsonValue(std::string& out, const CellValue& value) const {
    switch (value.kind) {
        case CellValue::Kind::Null: out += "null"; return;
        case CellValue::Kind::Logical: out += value.logical ? "true" : "false"; return;
        case CellValue::Kind::Number:
        case CellValue::Kind::Integer:
        case CellValue::Kind::Currency: AppendValueText(out, value, m_decoder); return;
        case CellValue::Kind::Double:
            if (std::isfinite(value.number)) {
                AppendDoubleText(out, value.number);
                return;
            }
            break;
        case CellValue::Kind::Binary:
            // Base64 needs no escapes.
            out += "{\"base64\":\"";
            AppendBase64(out, value.text);
            out += "\"}";
            return;
        case CellValue::Kind::Unreadable:
            out += "{\"unreadable\":";
            m_text.clear();
            m_decoder.AppendUtf8(value.text, m_text);
            AppendJsonString(out, m_text);
            out += '}';
            return;
        case CellValue::Kind::Text:
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime: break;
    }
    // Texts, dates, date-times and the doubles that are not finite are strings.
    m_text.clear();
    AppendValueText(m_text, value, m_decoder);
    AppendJsonString(out, m_text);
}

}  // namespace tabulon::writers
