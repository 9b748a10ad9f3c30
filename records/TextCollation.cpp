#include "TextCollation.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <vector>

namespace tabulon::records {

namespace {

// The ICU name of a POSIX locale: "en_US.UTF-8" and "de_DE@euro" name en_US
// and de_DE; C and POSIX have no language, which ICU's root order serves.
std::string IcuLocaleOf(std::string posix) {
    posix = posix.substr(0, posix.find_first_of(".@"));
    return posix == "C" || posix == "POSIX" ? std::string() : posix;
}

// The locale that orders the user's texts, as the C library would choose it.
std::string UserLocale() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return IcuLocaleOf(value);
        }
    }
    return {};
}

}  // namespace

struct TextCollation::Collator {
    UCollator* icu = nullptr;
    ~Collator() { ucol_close(icu); }
};

TextCollation::TextCollation(const std::string& locale) : m_collator(new Collator) {
    const std::string name = locale.empty() ? UserLocale() : locale;
    UErrorCode status = U_ZERO_ERROR;
    m_collator->icu = ucol_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        // A name ICU cannot read at all still sorts, in the root order.
        status = U_ZERO_ERROR;
        m_collator->icu = ucol_open("", &status);
    }
}

TextCollation::~TextCollation() = default;

std::string TextCollation::SortKey(std::string_view utf8) const {
    std::string key;
    AppendSortKey(utf8, key);
    return key;
}

void TextCollation::AppendSortKey(std::string_view utf8, std::string& out) const {
    // UTF-16 never takes more units than UTF-8 takes bytes. The storage is
    // the thread's, kept from key to key: keys are made by the million.
    thread_local std::vector<UChar> text;
    if (text.size() < utf8.size()) {
        text.resize(utf8.size());
    }
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), static_cast<std::int32_t>(text.size()), &length, utf8.data(),
                         static_cast<std::int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status) || !m_collator->icu) {
        out.append(utf8);
        return;
    }
    const std::size_t start = out.size();
    // Keys run to about twice the text's length; a longer one is asked again.
    std::size_t room = 2 * static_cast<std::size_t>(length) + 16;
    for (;;) {
        out.resize(start + room);
        const std::int32_t needed = ucol_getSortKey(m_collator->icu, text.data(), length,
                                                    reinterpret_cast<std::uint8_t*>(&out[start]),
                                                    static_cast<std::int32_t>(room));
        if (needed <= static_cast<std::int32_t>(room)) {
            // The key ends with a 0 byte, which no other byte of it is: left
            // off, keys still compare as their texts do, a prefix first.
            out.resize(start + (needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0));
            return;
        }
        room = static_cast<std::size_t>(needed);
    }
}

void TextCollation::AppendSortKeyStart(std::string_view utf8, std::size_t bytes,
                                       std::string& out) const {
    UCharIterator text;
    uiter_setUTF8(&text, utf8.data(), static_cast<std::int32_t>(utf8.size()));
    std::uint32_t state[2] = {0, 0};
    UErrorCode status = U_ZERO_ERROR;
    const std::size_t start = out.size();
    out.resize(start + bytes);
    const std::int32_t made =
        m_collator->icu ? ucol_nextSortKeyPart(m_collator->icu, &text, state,
                                               reinterpret_cast<std::uint8_t*>(&out[start]),
                                               static_cast<std::int32_t>(bytes), &status)
                        : 0;
    if (U_FAILURE(status) || !m_collator->icu) {
        out.resize(start);
        out.append(utf8.substr(0, bytes));
        return;
    }
    out.resize(start + static_cast<std::size_t>(made));
    // A whole key ends with its 0 byte, which AppendSortKey leaves off.
    if (made < static_cast<std::int32_t>(bytes) && made > 0 && out.back() == '\0') {
        out.pop_back();
    }
}

}  // namespace tabulon::records
