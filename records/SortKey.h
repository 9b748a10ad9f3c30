#pragma once

#include <string>

#include "TextCollation.h"
#include "table/CellValue.h"
#include "table/CodePage.h"

namespace tabulon::records {

// The first byte of a sort key: the classes in the order they come in either
// direction. Values of a class after the first two keep their file order.
enum SortKeyClass : char {
    kSortValue,       // ordered by the rest of the key
    kSortBinary,      // ordered by their length, as the cells show it
    kSortBlank,       // nulls and blank texts
    kSortUnreadable,  // not readable as their type
};

// The key of a value in the browse sort's order: its class, then bytes whose
// order is the values' (numbers numerically, dates and date-times in time
// order, logicals false first, texts by the collation of their decoded text
// without the white space at either end, by its first thousand characters).
// One object per thread: it keeps the decoded text between calls.
class SortKeyMaker {
public:
    SortKeyMaker(const TextCollation& collation, const CodePageInfo& codePage)
        : m_collation(collation), m_decoder(codePage) {}

    void Append(const CellValue& value, std::string& out);
    // The first bytes of that key (all of it when it is shorter), made far
    // faster for texts.
    void AppendStart(const CellValue& value, std::size_t bytes, std::string& out);
    void AppendUnreadable(std::string& out) { out += kSortUnreadable; }

private:
    // The text a text value is ordered by: decoded, without the white space
    // at either end, its first thousand characters; empty for a blank.
    std::string_view OrderedText(const CellValue& value);

    const TextCollation& m_collation;
    TextDecoder m_decoder;
    std::string m_text;
};

}  // namespace tabulon::records
