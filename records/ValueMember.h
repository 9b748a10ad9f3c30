#pragma once

#include <optional>

#include "RowFilter.h"
#include "table/CellValue.h"
#include "table/CodePage.h"

namespace tabulon::records {

// The member of an in or not-in condition that stands for a value as the
// frequency table groups it; none for binary and unreadable values, which
// no member names.
std::optional<Member> MemberOf(const CellValue& value, const TextDecoder& decoder);

// The same of two members when they name the same values (numbers by value:
// 12.5 and 12.50 are one), as an in condition keeps them.
std::string MemberKey(const Member& member);

}  // namespace tabulon::records
