#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/TextSearch.h"

namespace tabulon::writers {

// Which records an export writes, as the Export dialog's row options choose
// them: every record, or the first so many whose record text contains a text,
// letters a to z matched regardless of case as the Query matches them.
class RowSelection {
public:
    static RowSelection AllRows();
    // limit must be above 0; an empty text matches every record.
    static RowSelection FirstContaining(std::int32_t limit, std::string text);

    // recordText is the whole record up to its first NUL, deletion flag included.
    bool Matches(std::string_view recordText) const { return m_search.IsIn(recordText); }
    bool IsLimited() const { return m_limited; }
    bool IsFull(std::int32_t rowsWritten) const { return m_limited && rowsWritten >= m_limit; }
    // How many more rows it takes once rowsWritten are written; without a
    // limit, more than any table holds.
    std::int64_t RowsLeft(std::int32_t rowsWritten) const;
    // The text the records must contain, to search many records at once.
    const TextSearch& Search() const { return m_search; }

private:
    RowSelection(bool limited, std::int32_t limit, std::string_view text);

    bool m_limited;
    std::int32_t m_limit;
    TextSearch m_search;
};

}  // namespace tabulon::writers
