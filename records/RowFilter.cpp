/*
 * Prepares a list of conditions once and then tests stored records against them. Make turns each
 * condition's value into the form its fields will be compared in: folded text, a set of keys, a
 * date number or a decimal key, refusing the whole filter at the first condition it cannot read.
 * Matches decodes the fields a condition asks about and hands them to the test for its kind; a
 * record is kept when no condition fails. The filter holds plain pointers to the table and its
 * columns, so the table must outlive it.
 */
#include "RowFilter.h"

#include <cmath>
#include <unordered_set>

#include "ColumnKinds.h"
#include "NumberKey.h"
#include "TextFolding.h"
#include "ValueKey.h"
#include "table/CalendarDate.h"
#include "table/ValueText.h"

namespace tabulon::records {

namespace {

// The kinds that may go without a column: Make refuses the others when none is given, and Matches
// relies on that.
bool IsTextKind(MatchKind kind) {
    return kind == MatchKind::Contains || kind == MatchKind::Equals ||
           kind == MatchKind::StartsWith;
}

bool IsMembership(MatchKind kind) {
    return kind == MatchKind::In || kind == MatchKind::NotIn;
}

// Strips spaces only, so a tab stays and fails the later parsing. "  12 " has first 2 and last 3,
// which gives two characters. The view returned points into the argument's text.
std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// YYYY-MM-DD, a day of the calendar from year 1 on.
std::optional<std::int64_t> ParseDate(std::string_view text) {
    // The length is checked first, so the fixed positions read here and below are within the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    int parts[3] = {};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        // Digits alone are taken, so a sign or an inner space is refused. "2024-05-17" gives 2024,
        // 5 and 17, and four digits at most cannot overflow an int.
        for (std::size_t i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            parts[part] = parts[part] * 10 + (text[i] - '0');
        }
    }
    const auto [year, month, day] = parts;
    if (year < 1 || !IsCalendarDate(year, month, day)) {
        return std::nullopt;
    }
    return DateNumber(year, month, day);
}

// Only the sign of comparison counts: negative when the field's value comes before the
// condition's.
bool OrderHolds(MatchKind kind, int comparison) {
    switch (kind) {
        case MatchKind::Equal: return comparison == 0;
        case MatchKind::Less: return comparison < 0;
        case MatchKind::Greater: return comparison > 0;
        default: return false;
    }
}

}  // namespace

bool KindSuitsColumn(MatchKind kind, const Column& column) {
    return IsTextKind(kind) || IsMembership(kind) || IsNumberColumn(column) || IsDateColumn(column);
}

// One condition with its value already converted, so that no record pays for parsing it again. The
// kind decides which of the fields below are filled.
struct RowFilter::Prepared {
    const Column* column = nullptr;  // none: any shown column
    MatchKind kind = MatchKind::Contains;
    bool ignoreAccents = false;
    std::string folded;     // the text kinds' value, folded
    bool dates = false;     // the ordering kinds compare dates, else numbers
    std::int64_t date = 0;  // as DateNumber
    std::string numberKey;  // as AppendDecimalKey
    // In and NotIn: the members' keys, as AppendValueKey, and whether null is one.
    std::unordered_set<std::string> memberKeys;
    bool nullMember = false;

    bool MembershipHolds(const CellValue& value) const {
        std::string key;
        // A value that has no key is asked of nullMember instead. NotIn is the exact opposite of
        // In, so with no members In keeps no row and NotIn keeps every one.
        const bool member = AppendValueKey(value, key) ? memberKeys.count(key) != 0 : nullMember;
        return member == (kind == MatchKind::In);
    }

    bool TextHolds(const CellValue& value, const TextDecoder& decoder) const {
        std::string text;
        AppendValueText(text, value, decoder);
        // The field's text is folded with the same accent setting as Make used for the value;
        // otherwise the two would not be comparable.
        const std::string candidate = FoldForMatching(text, ignoreAccents);
        switch (kind) {
            case MatchKind::Contains: return candidate.find(folded) != std::string::npos;
            case MatchKind::Equals: return candidate == folded;
            // A candidate shorter than the value compares unequal rather than failing, and an
            // empty value begins every text.
            case MatchKind::StartsWith: return candidate.compare(0, folded.size(), folded) == 0;
            default: return false;
        }
    }

    // A date-time compares by its date, so "= 2024-05-17" holds all that day.
    bool OrderingHolds(const CellValue& value) const {
        if (dates) {
            if (value.kind != CellValue::Kind::Date && value.kind != CellValue::Kind::DateTime) {
                return false;
            }
            const std::int64_t held = DateNumber(value.year, value.month, value.day);
            // A field of 2024-05-17 against a value of 2024-05-20 gives -1, so Less holds and the
            // other two do not.
            return OrderHolds(kind, held < date ? -1 : held > date ? 1 : 0);
        }
        // A NaN is neither equal to, below nor above a number, so it is turned away before its key
        // could be given a place in the order.
        if (value.kind == CellValue::Kind::Double && std::isnan(value.number)) {
            return false;
        }
        std::string key;
        // Both keys are in one encoding, whose byte order stands for the order of the numbers. A
        // value without a key satisfies none of the three kinds.
        return AppendNumberKey(value, key) && OrderHolds(kind, key.compare(numberKey));
    }
};

RowFilter::RowFilter() = default;
RowFilter::~RowFilter() = default;
RowFilter::RowFilter(const RowFilter&) = default;
RowFilter::RowFilter(RowFilter&&) noexcept = default;
RowFilter& RowFilter::operator=(const RowFilter&) = default;
RowFilter& RowFilter::operator=(RowFilter&&) noexcept = default;

std::optional<RowFilter> RowFilter::Make(const Table& table, std::vector<Condition> conditions,
                                         bool showDeleted, const CodePageInfo& codePage,
                                         std::string* why) {
    RowFilter filter;
    filter.m_table = &table;
    filter.m_context = table.Decoding();
    filter.m_showDeleted = showDeleted;
    filter.m_decoder = std::make_shared<const TextDecoder>(codePage);
    // Returns nullopt so that a refusal is a single return statement; why stays untouched when the
    // filter is made.
    const auto refuse = [why](std::string text) {
        if (why) {
            *why = std::move(text);
        }
        return std::nullopt;
    };
    for (Condition& condition : conditions) {
        Prepared prepared;
        prepared.column = condition.column;
        prepared.kind = condition.kind;
        prepared.ignoreAccents = condition.ignoreAccents;
        // Any text can be searched for, so these conditions are not refused, with or without a
        // column.
        if (IsTextKind(condition.kind)) {
            prepared.folded = FoldForMatching(condition.value, condition.ignoreAccents);
            filter.m_conditions.push_back(std::move(prepared));
            continue;
        }
        if (IsMembership(condition.kind)) {
            // Without this, Matches would take the condition to its any-column loop, which knows
            // the text kinds only.
            if (!condition.column) {
                return refuse("in and not-in match the values of one column.");
            }
            for (const Member& member : condition.members) {
                CellValue value;
                switch (member.kind) {
                    case Member::Kind::Null: break;
                    case Member::Kind::Logical:
                        value.kind = CellValue::Kind::Logical;
                        value.logical = member.logical;
                        break;
                    case Member::Kind::Number:
                        value.kind = CellValue::Kind::Number;
                        value.text = member.text;
                        // This key only checks the text and is thrown away. The one kept is made
                        // by AppendValueKey below, as a field's is.
                        if (std::string key; !AppendDecimalKey(member.text, key)) {
                            return refuse("\"" + member.text + "\" is not a decimal number.");
                        }
                        break;
                    case Member::Kind::Text: {
                        // A text stands for itself, and for the date or date-time it names.
                        if (std::string date; AppendDateKey(member.text, date) ||
                                              AppendDateTimeKey(member.text, date)) {
                            // "2024-05-17" thus adds two keys, the date's here and the text's
                            // below, and can match in a date column as well as in a text column.
                            prepared.memberKeys.insert(std::move(date));
                        }
                        // Key the text in the table's code page, the form a field's own text is
                        // held in, not in UTF-8.
                        std::optional<std::string> encoded = EncodeFromUtf8(member.text, codePage);
                        if (!encoded) {
                            // The code page cannot hold it, so no value of the table is it.
                            continue;
                        }
                        value.kind = CellValue::Kind::Text;
                        value.text = std::move(*encoded);
                        break;
                    }
                }
                std::string key;
                if (AppendValueKey(value, key)) {
                    prepared.memberKeys.insert(std::move(key));
                } else {
                    // The counterpart of MembershipHolds, where a field's value without a key asks
                    // for this flag.
                    prepared.nullMember = true;
                }
            }
            filter.m_conditions.push_back(std::move(prepared));
            continue;
        }
        if (!condition.column) {
            return refuse("=, < and > compare the values of one number or date column.");
        }
        const Column& column = *condition.column;
        const std::string name = filter.m_decoder->ToUtf8(column.name);
        // Spaces around a number or date do not matter, while the text kinds above pass their
        // value to the folding untrimmed. The messages below quote it as typed.
        const std::string_view value = TrimSpaces(condition.value);
        // The column alone can pass as a number column and still be a memo in this table's format,
        // so both are asked.
        if (!KindSuitsColumn(condition.kind, column) || IsMemoField(column, table.Format())) {
            return refuse(name + " holds neither numbers nor dates, which =, < and > compare.");
        }
        if (IsDateColumn(column)) {
            const std::optional<std::int64_t> date = ParseDate(value);
            if (!date) {
                return refuse(name + " holds dates: give one as YYYY-MM-DD, not \"" +
                              condition.value + "\".");
            }
            // Sends OrderingHolds to the date comparison; when it stays false, the branch below
            // has filled numberKey.
            prepared.dates = true;
            prepared.date = *date;
        } else if (!AppendDecimalKey(value, prepared.numberKey)) {
            return refuse(name + " holds numbers: give a decimal number, not \"" + condition.value +
                          "\".");
        }
        filter.m_conditions.push_back(std::move(prepared));
    }
    return filter;
}

// Conditions are tried in the order given and the first that fails ends the test. With no
// conditions, only the deletion flag decides.
bool RowFilter::Matches(std::string_view record) const {
    // The emptiness test guards the read of the first byte.
    if (!m_showDeleted && !record.empty() && record[0] == '*') {
        return false;
    }
    for (const Prepared& condition : m_conditions) {
        if (condition.column) {
            const CellValue value = DecodeField(*condition.column, record, m_context);
            const bool holds = IsTextKind(condition.kind)    ? condition.TextHolds(value, *m_decoder)
                               : IsMembership(condition.kind) ? condition.MembershipHolds(value)
                                                              : condition.OrderingHolds(value);
            if (!holds) {
                return false;
            }
            continue;
        }
        // Only text kinds get here. One shown column is enough, hidden ones do not count, and the
        // search stops at the first that holds.
        bool anyHolds = false;
        for (const Column& column : m_table->Columns()) {
            if (!column.hidden &&
                condition.TextHolds(DecodeField(column, record, m_context), *m_decoder)) {
                anyHolds = true;
                break;
            }
        }
        if (!anyHolds) {
            return false;
        }
    }
    return true;
}

}  // namespace tabulon::records
