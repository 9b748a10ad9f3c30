/*
 * Splits quoted, comma-separated text into lines of values in one pass, with a flag telling
 * whether the current byte lies inside quotes. Outside them, bytes other than a quote, comma or
 * line feed are skipped, and a last line without its line feed is dropped.
 */
#include "ExpectedReading.h"

namespace tabulon::test {

std::vector<std::vector<std::string>> ParseExpectedReading(const std::string& bytes) {
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> line;
    std::string value;
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            // Tested before the closing quote, or a doubled quote would end the value.
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                value += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                value += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            line.push_back(value);
            value.clear();
        } else if (c == '\n') {
            line.push_back(value);
            value.clear();
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

}  // namespace tabulon::test
