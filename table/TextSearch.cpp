#include "TextSearch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabulon {

namespace {

char UpperCaseLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

unsigned char MaskOf(char upper) {
    return upper >= 'A' && upper <= 'Z' ? 0x20 : 0x00;
}

unsigned char WantOf(char upper) {
    return static_cast<unsigned char>(upper) | MaskOf(upper);
}

}  // namespace

TextSearch::TextSearch(std::string_view text)
    : m_upper(text), m_holdsNul(text.find('\0') != std::string_view::npos) {
    std::transform(m_upper.begin(), m_upper.end(), m_upper.begin(), UpperCaseLetter);
    if (!m_upper.empty()) {
        m_firstMask = MaskOf(m_upper.front());
        m_firstWant = WantOf(m_upper.front());
        m_lastMask = MaskOf(m_upper.back());
        m_lastWant = WantOf(m_upper.back());
    }
}

bool TextSearch::IsIn(std::string_view text) const {
    return IsEmpty() || FindRecord(text.data(), 1, text.size()) == 0;
}

bool TextSearch::LiesAt(const char* at) const {
    for (std::size_t i = 1; i + 1 < m_upper.size(); ++i) {
        if (UpperCaseLetter(at[i]) != m_upper[i]) {
            return false;
        }
    }
    return true;
}

// The places a text could start at are tested in file order, most of them 16
// at a time on the two end bytes; the few that pass are tested whole, then
// for their record: the text must end within it and no NUL come before it.
std::size_t TextSearch::FindRecord(const char* records, std::size_t count, std::size_t length,
                                   std::size_t from) const {
    if (from >= count) {
        return count;
    }
    if (IsEmpty()) {
        return from;
    }
    const std::size_t size = m_upper.size();
    if (m_holdsNul || size > length) {
        return count;
    }
    const std::size_t lastPlace = count * length - size;
    // Places before this one lie past a NUL of their record.
    std::size_t resume = from * length;
    std::size_t found = count;
    // Whether the text, its end bytes tested, lies at place within one
    // record's text; found is that record then. A NUL in the record before
    // place rules out every later place of the record too.
    const auto matchesAt = [&](std::size_t place) {
        const std::size_t record = place / length;
        const std::size_t within = place - record * length;
        if (within + size > length || !LiesAt(records + place)) {
            return false;
        }
        const char* start = records + record * length;
        if (std::memchr(start, '\0', within) != nullptr) {
            resume = std::max(resume, (record + 1) * length);
            return false;
        }
        found = record;
        return true;
    };
    std::size_t place = resume;
#if defined(__SSE2__)
    const __m128i firstMask = _mm_set1_epi8(static_cast<char>(m_firstMask));
    const __m128i firstWant = _mm_set1_epi8(static_cast<char>(m_firstWant));
    const __m128i lastMask = _mm_set1_epi8(static_cast<char>(m_lastMask));
    const __m128i lastWant = _mm_set1_epi8(static_cast<char>(m_lastWant));
    for (; place <= lastPlace && lastPlace - place >= 15; place = std::max(place + 16, resume)) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + place));
        const __m128i last =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + place + size - 1));
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, firstMask), firstWant),
                          _mm_cmpeq_epi8(_mm_or_si128(last, lastMask), lastWant))));
        for (; bits != 0; bits &= bits - 1) {
            const std::size_t candidate = place + static_cast<std::size_t>(__builtin_ctz(bits));
            if (candidate >= resume && matchesAt(candidate)) {
                return found;
            }
        }
    }
#endif
    for (; place <= lastPlace; place = std::max(place + 1, resume)) {
        const auto first = static_cast<unsigned char>(records[place]);
        const auto last = static_cast<unsigned char>(records[place + size - 1]);
        if ((first | m_firstMask) == m_firstWant && (last | m_lastMask) == m_lastWant &&
            matchesAt(place)) {
            return found;
        }
    }
    return count;
}

}  // namespace tabulon
