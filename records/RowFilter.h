#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table/CellValue.h"
#include "table/CodePage.h"
#include "table/Column.h"
#include "table/Table.h"

namespace tabulon::records {

// How a filter's value is compared with a field's.
enum class MatchKind {
    Contains,    // the field's text holds the value's
    Equals,      // the field's text is the value's
    StartsWith,  // the field's text begins with the value's
    Equal,       // number and date fields: the same number or date
    Less,        // ... before the value
    Greater,     // ... after it
    In,          // the field's value is one of the members, as the frequency table groups them
    NotIn,       // ... none of them
};

// A member of an in or not-in condition, as JSON gives it: a text (which also
// stands for a date as YYYY-MM-DD and a date-time as YYYY-MM-DDTHH:MM:SS), a
// number (its decimal text), a logical, or null, which stands for blanks and
// nulls. A member matches only values of its own type.
struct Member {
    enum class Kind { Null, Text, Number, Logical };
    Kind kind = Kind::Null;
    std::string text;  // UTF-8 text or a decimal number
    bool logical = false;
};

// One condition: a field (or every shown field, for the text kinds) and a
// value as the user typed it (UTF-8 text, a decimal number, or a date as
// YYYY-MM-DD). Texts match ignoring letter case in every script, and accents
// too when asked; a field's text is the form records prints its value in
// (numbers as held, dates as YYYY-MM-DD, memo texts whole).
struct Condition {
    const Column* column = nullptr;  // none: any shown column
    MatchKind kind = MatchKind::Contains;
    std::string value;
    bool ignoreAccents = false;
    std::vector<Member> members{};  // In and NotIn
};

// Whether a kind can be asked of a column: the text kinds, In and NotIn of any, the
// ordering kinds of number (N, F, I, +, Y, B and O doubles) and date (D, T, @)
// columns only. B counts as a number column when it is eight bytes long, as
// Visual FoxPro's doubles are (other programs' B is a ten-digit memo block
// number); Make also asks the table's format.
bool KindSuitsColumn(MatchKind kind, const Column& column);

// The rows a filter keeps: every condition holds, and deleted records are
// kept only when showDeleted.
class RowFilter {
public:
    // None when a condition's value cannot be read as its kind needs (a
    // number or a date for the ordering kinds) or its kind does not suit its
    // column; why then says which.
    static std::optional<RowFilter> Make(const Table& table, std::vector<Condition> conditions,
                                         bool showDeleted, const CodePageInfo& codePage,
                                         std::string* why = nullptr);

    // Whether the record (its bytes as stored, deletion flag first) is kept.
    bool Matches(std::string_view record) const;

    // Defined where the prepared conditions are known, so that filters can
    // be kept, copied and moved everywhere. A filter may match on several
    // threads at once.
    ~RowFilter();
    RowFilter(const RowFilter&);
    RowFilter(RowFilter&&) noexcept;
    RowFilter& operator=(const RowFilter&);
    RowFilter& operator=(RowFilter&&) noexcept;

private:
    struct Prepared;
    RowFilter();
    const Table* m_table = nullptr;
    DecodeContext m_context;
    std::vector<Prepared> m_conditions;
    bool m_showDeleted = true;
    std::shared_ptr<const TextDecoder> m_decoder;
};

}  // namespace tabulon::records
