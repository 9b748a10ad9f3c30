#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/RowFilter.h"

namespace tabulon {

// --where FIELD OP VALUE: only the records whose field holds the value as the
// operator asks, as the browse window's filter bar matches them.
struct WhereOption {
    std::string field;  // a field name, in any letter case
    records::MatchKind kind = records::MatchKind::Contains;
    std::string value;  // UTF-8 text, a decimal number or a date as YYYY-MM-DD
};

// The kind an operator names: contains, equals, starts, =, < or >.
std::optional<records::MatchKind> ParseWhereOperator(std::string_view op);

}  // namespace tabulon
