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

}  // namespace tabulon::records
