/*
 * Sets up the choice of records for an export and tells how many rows it still takes.
 */
#include "RowSelection.h"

#include <limits>

namespace tabulon::writers {

RowSelection::RowSelection(bool limited, std::int32_t limit, std::string_view text)
    : m_limited(limited), m_limit(limit), m_search(text) {}

RowSelection RowSelection::AllRows() {
    return RowSelection(false, 0, std::string_view());
}

RowSelection RowSelection::FirstContaining(std::int32_t limit, std::string text) {
    return RowSelection(true, limit, text);
}

std::int64_t RowSelection::RowsLeft(std::int32_t rowsWritten) const {
    if (!m_limited) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Widened before subtracting, so it cannot overflow: 100 less 30 written leaves 70.
    return std::int64_t{m_limit} - rowsWritten;
}

}  // namespace tabulon::writers
