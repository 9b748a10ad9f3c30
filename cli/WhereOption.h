#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/RowFilter.h"

namespace tabulon {

// --where FIELD OP VALUE: only the records whose field holds the value as the
// operator asks, as the browse window's filter bar matches them.
struct WhereOption {
    std::string field;  // a field name, in any letter case
    records::MatchKind kind = records::MatchKind::Contains;
    std::string value;  // UTF-8 text, a decimal number or a date as YYYY-MM-DD
    std::vector<records::Member> members;  // in and not-in: the JSON array's
};

// The kind an operator names: contains, equals, starts, =, <, >, in or not-in.
std::optional<records::MatchKind> ParseWhereOperator(std::string_view op);

// The members of a JSON array of strings, numbers, true, false and null; none
// when the text is not one.
std::optional<std::vector<records::Member>> ParseMembers(std::string_view json);

}  // namespace tabulon
