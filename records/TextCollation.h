#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tabulon::records {

// Orders texts as the user's language does: accents and then letter case
// count only between texts whose letters are the same ("Élodie" sorts with
// the E's). Built on ICU's collation, so the order is the same in every
// program and on every machine for the same language.
class TextCollation {
public:
    // locale is an ICU locale name ("en_US", "fr", "de_DE"); empty means the
    // user's own, from LC_ALL, LC_COLLATE or LANG.
    explicit TextCollation(const std::string& locale = {});
    ~TextCollation();
    TextCollation(const TextCollation&) = delete;
    TextCollation& operator=(const TextCollation&) = delete;

    // A key whose byte order is the collation order of the UTF-8 texts.
    std::string SortKey(std::string_view utf8) const;
    // The same key appended to out, for callers that make many keys.
    void AppendSortKey(std::string_view utf8, std::string& out) const;
    // The first bytes of that key, or all of it when it is shorter: far
    // cheaper to make, and enough to tell most texts apart.
    void AppendSortKeyStart(std::string_view utf8, std::size_t bytes, std::string& out) const;

private:
    struct Collator;
    std::unique_ptr<Collator> m_collator;
};

}  // namespace tabulon::records
