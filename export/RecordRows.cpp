#include "RecordRows.h"

#include <charconv>
#include <cmath>

#include "table/ValueText.h"

namespace tabulon::writers {

namespace {

// A loop rather than find_first_of, which looks each byte up in the set
// with a call of its own: every value of every row passes here.
bool NeedsQuotes(std::string_view text) {
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

// The text with its quotes doubled, for inside quotes.
void AppendCsvQuoted(std::string& out, std::string_view text) {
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
}

void AppendJsonEscaped(std::string& out, std::string_view text);

// The length of the first piece of a long text, of about RecordRows::kLongText
// bytes, that decodes on its own: it ends after a byte below 0x80, which is a
// character of its own or the last byte of one in every code page (double-byte
// ones have no lead byte there, UTF-8 no byte of a longer sequence).
std::size_t PieceLength(std::string_view bytes) {
    if (bytes.size() <= RecordRows::kLongText) {
        return bytes.size();
    }
    for (std::size_t at = RecordRows::kLongText; at > RecordRows::kLongText / 2; --at) {
        if (static_cast<unsigned char>(bytes[at - 1]) < 0x80) {
            return at;
        }
    }
    for (std::size_t at = RecordRows::kLongText; at < bytes.size(); ++at) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            return at + 1;
        }
    }
    return bytes.size();
}

void AppendInteger(std::string& out, std::int64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

void AppendCsvItem(std::string& out, std::string_view text) {
    if (!NeedsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    AppendCsvQuoted(out, text);
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    AppendJsonEscaped(out, text);
    out += '"';
}

namespace {

void AppendJsonEscaped(std::string& out, std::string_view text) {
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
}

}  // namespace

bool RecordRows::AppendLongText(std::string& out, const CellValue& value,
                                const Spill& spill) const {
    const bool csv = m_format == RowFormat::Csv;
    const bool unreadable = value.kind == CellValue::Kind::Unreadable;
    // CR, LF, the comma and the quote are bytes of their own in every code
    // page, so the bytes tell whether the text needs quotes.
    const bool quoted = !csv || NeedsQuotes(value.text);
    out += !csv && unreadable ? "{\"unreadable\":\"" : quoted ? "\"" : "";
    for (std::string_view rest = value.text; !rest.empty();) {
        const std::size_t length = PieceLength(rest);
        m_text.clear();
        m_decoder.AppendUtf8(rest.substr(0, length), m_text);
        rest.remove_prefix(length);
        if (!csv) {
            AppendJsonEscaped(out, m_text);
        } else if (quoted) {
            AppendCsvQuoted(out, m_text);
        } else {
            out += m_text;
        }
        if (out.size() >= kLongText && !spill(out)) {
            return false;
        }
    }
    out += !csv && unreadable ? "\"}" : quoted ? "\"" : "";
    return true;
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

const std::vector<CellValue>& RecordValues::Decode(std::string_view record) {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        DecodeField(*m_columns[i], record, m_context, m_values[i]);
    }
    return m_values;
}

bool RecordRows::AppendRow(std::string& out, std::int64_t recordNumber, bool deleted,
                           const std::vector<CellValue>& values, const Spill& spill) const {
    const auto isLong = [&spill](const CellValue& value) {
        return spill && value.text.size() > kLongText &&
               (value.kind == CellValue::Kind::Text || value.kind == CellValue::Kind::Unreadable);
    };
    if (m_format == RowFormat::Csv) {
        out += deleted ? "*" : "";
        for (const CellValue& value : values) {
            out += ',';
            if (isLong(value)) {
                if (!AppendLongText(out, value, spill)) {
                    return false;
                }
                continue;
            }
            m_text.clear();
            AppendValueText(m_text, value, m_decoder);
            AppendCsvItem(out, m_text);
        }
        out += "\r\n";
        return true;
    }
    out += "{\"recno\":";
    AppendInteger(out, recordNumber);
    out += deleted ? ",\"deleted\":true,\"values\":[" : ",\"deleted\":false,\"values\":[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) {
            out += ',';
        }
        if (isLong(values[i])) {
            if (!AppendLongText(out, values[i], spill)) {
                return false;
            }
            continue;
        }
        AppendJsonValue(out, values[i]);
    }
    out += "]}\n";
    return true;
}

void AppendJsonValue(std::string& out, const CellValue& value, const TextDecoder& decoder,
                     std::string& text) {
    switch (value.kind) {
        case CellValue::Kind::Null: out += "null"; return;
        case CellValue::Kind::Logical: out += value.logical ? "true" : "false"; return;
        case CellValue::Kind::Number:
        case CellValue::Kind::Integer:
        case CellValue::Kind::Currency: AppendValueText(out, value, decoder); return;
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
            text.clear();
            decoder.AppendUtf8(value.text, text);
            AppendJsonString(out, text);
            out += '}';
            return;
        case CellValue::Kind::Text:
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime: break;
    }
    // Texts, dates, date-times and the doubles that are not finite are strings.
    text.clear();
    AppendValueText(text, value, decoder);
    AppendJsonString(out, text);
}

void RecordRows::AppendJsonValue(std::string& out, const CellValue& value) const {
    writers::AppendJsonValue(out, value, m_decoder, m_text);
}

}  // namespace tabulon::writers
