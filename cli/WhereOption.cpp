/*
 * Parses the operator and the JSON array of a --where option. ParseMembers drives a small reader
 * that walks the text once from left to right, never going back, and returns no members at all if
 * any part fails. The reader's position is its only state, and it stays within the text, which
 * must outlive the reader.
 */
#include "WhereOption.h"

#include "table/Utf8.h"

namespace tabulon {

namespace {

using records::Member;

// Reads JSON from a place in its text on, white space skipped before each
// token.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    bool AtEnd() {
        SkipSpace();
        return m_at == m_text.size();
    }

    // Moves on only when the character matches, so the caller can try one token and then another
    // at the same place.
    bool Take(char c) {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    std::optional<Member> Value() {
        SkipSpace();
        Member member;
        // A null is a Member left as it was default-made.
        if (TakeWord("null")) {
            return member;
        }
        if (TakeWord("true")) {
            member.kind = Member::Kind::Logical;
            member.logical = true;
            return member;
        }
        if (TakeWord("false")) {
            member.kind = Member::Kind::Logical;
            return member;
        }
        if (m_at < m_text.size() && m_text[m_at] == '"') {
            member.kind = Member::Kind::Text;
            if (!String(member.text)) {
                return std::nullopt;
            }
            return member;
        }
        // The number keeps its spelling and is not converted here: -1.5e3 is stored as that text.
        // An empty run means no value starts here, which also refuses the trailing comma of [1,].
        const std::size_t start = m_at;
        while (m_at < m_text.size() &&
               std::string_view("+-.0123456789eE").find(m_text[m_at]) != std::string_view::npos) {
            ++m_at;
        }
        if (m_at == start) {
            return std::nullopt;
        }
        member.kind = Member::Kind::Number;
        member.text = m_text.substr(start, m_at - start);
        return member;
    }

private:
    void SkipSpace() {
        while (m_at < m_text.size() && std::string_view(" \t\r\n").find(m_text[m_at]) !=
                                           std::string_view::npos) {
            ++m_at;
        }
    }

    bool TakeWord(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) {
            return false;
        }
        m_at += word.size();
        return true;
    }

    // Reads exactly four hex digits in either letter case, each shifting the earlier ones by four
    // bits: 00e9 gives 14 * 16 + 9 = 233.
    bool Hex4(std::uint32_t& code) {
        code = 0;
        for (int i = 0; i < 4; ++i, ++m_at) {
            if (m_at >= m_text.size()) {
                return false;
            }
            const char c = m_text[m_at];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // A string from its opening quote on, escapes read.
    bool String(std::string& out) {
        // Steps over the opening quote, which Value has seen but not taken.
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size()) {
                return false;
            }
            const char escaped = m_text[m_at++];
            // The two strings pair up by index, so they must keep the same order: n is at 5 in the
            // first, and the line feed is at 5 in the second.
            const std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
            if (const std::size_t i = from.find(escaped); i != std::string_view::npos) {
                out += to[i];
                continue;
            }
            std::uint32_t code = 0;
            if (escaped != 'u' || !Hex4(code)) {
                return false;
            }
            // A surrogate pair stands for one character past U+FFFF.
            if (code >= 0xD800 && code < 0xDC00) {
                std::uint32_t low = 0;
                if (!TakeWord("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                    return false;
                }
                // Each half carries ten bits. For D83D DE00, 0x3D shifted by ten is 0xF400, and
                // 0x10000 + 0xF400 + 0x200 is 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(char32_t(code), out);
        }
        // The text ended before a closing quote.
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

}  // namespace

std::optional<records::MatchKind> ParseWhereOperator(std::string_view op) {
    using records::MatchKind;
    const struct {
        std::string_view name;
        MatchKind kind;
    } operators[] = {
        {"contains", MatchKind::Contains},
        {"equals", MatchKind::Equals},
        {"starts", MatchKind::StartsWith},
        {"=", MatchKind::Equal},
        {"<", MatchKind::Less},
        {">", MatchKind::Greater},
        {"in", MatchKind::In},
        {"not-in", MatchKind::NotIn},
    };
    // Names match exactly, letter case included; no result lets the caller word the usage error.
    for (const auto& known : operators) {
        if (op == known.name) {
            return known.kind;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Member>> ParseMembers(std::string_view json) {
    JsonReader reader(json);
    std::vector<Member> members;
    if (!reader.Take('[')) {
        return std::nullopt;
    }
    // An empty array is valid and gives an empty vector, which differs from no result.
    if (!reader.Take(']')) {
        do {
            std::optional<Member> member = reader.Value();
            if (!member) {
                return std::nullopt;
            }
            members.push_back(std::move(*member));
        } while (reader.Take(','));
        if (!reader.Take(']')) {
            return std::nullopt;
        }
    }
    // Anything but white space after the closing bracket refuses the whole text.
    if (!reader.AtEnd()) {
        return std::nullopt;
    }
    return members;
}

}  // namespace tabulon
