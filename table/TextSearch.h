#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon {

// A text looked for in record texts (a record up to its first NUL, deletion
// flag included) as Query, the exports' row selection and the browse filter
// look for it: letters a to z match in either case, every other byte only
// itself. Records are searched where they were read, many at a time, the
// bytes tested 16 at once where the processor has vector instructions; a
// match never spans two records or passes a record's first NUL.
class TextSearch {
public:
    explicit TextSearch(std::string_view text);

    // An empty text is in every record.
    bool IsEmpty() const { return m_upper.empty(); }

    // Whether text (a record text: it holds no NUL) contains the text.
    bool IsIn(std::string_view text) const;

    // The first record, from record from on, of count records of length bytes
    // each stored back to back at records, whose text contains the text;
    // count when none does (or from is count or more).
    std::size_t FindRecord(const char* records, std::size_t count, std::size_t length,
                           std::size_t from = 0) const;

private:
    // Whether the bytes between the text's first and last (tested already)
    // lie at at + 1, a to z in either case.
    bool LiesAt(const char* at) const;

    std::string m_upper;  // a to z upper-cased
    // No record text holds a NUL, so a text with one is in none.
    bool m_holdsNul;
    // Each candidate place is first tested on the text's first and last bytes
    // (the same byte for a text of one): a byte matches when, with the bits
    // of mask set, it equals want. A letter's mask is 0x20 and want its lower
    // case, which only the letter's two cases give; another byte's mask is 0.
    unsigned char m_firstMask = 0, m_firstWant = 0, m_lastMask = 0, m_lastWant = 0;
};

}  // namespace tabulon
