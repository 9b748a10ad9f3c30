#include "RowSelection.h"

#include <algorithm>

namespace tabulon::writers {

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

RowSelection::RowSelection(bool limited, std::int32_t limit, std::string text)
    : m_limited(limited), m_limit(limit), m_upperText(std::move(text)) {
    std::transform(m_upperText.begin(), m_upperText.end(), m_upperText.begin(), UpperAscii);
}

RowSelection RowSelection::AllRows() {
    return RowSelection(false, 0, std::string());
}

RowSelection RowSelection::FirstContaining(std::int32_t limit, std::string text) {
    return RowSelection(true, limit, std::move(text));
}

bool RowSelection::Matches(std::string_view recordText) const {
    if (m_upperText.empty()) {
        return true;
    }
    return std::search(recordText.begin(), recordText.end(), m_upperText.begin(), m_upperText.end(),
                       [](char recordChar, char textChar) {
                           return UpperAscii(recordChar) == textChar;
                       }) != recordText.end();
}

}  // namespace tabulon::writers
