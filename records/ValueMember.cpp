/*
 * Turns a cell value into the condition member that names it, and a member into a string by which
 * members are compared; numbers, texts and dates go through their displayed text, nulls and
 * logicals do not.
 */
#include "ValueMember.h"

#include "NumberKey.h"
#include "table/ValueText.h"

namespace tabulon::records {

std::optional<Member> MemberOf(const CellValue& value, const TextDecoder& decoder) {
    Member member;
    switch (value.kind) {
        case CellValue::Kind::Null: return member;
        case CellValue::Kind::Logical:
            member.kind = Member::Kind::Logical;
            member.logical = value.logical;
            return member;
        case CellValue::Kind::Number:
        case CellValue::Kind::Integer:
        case CellValue::Kind::Currency:
        case CellValue::Kind::Double: member.kind = Member::Kind::Number; break;
        case CellValue::Kind::Text:
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime: member.kind = Member::Kind::Text; break;
        case CellValue::Kind::Binary:
        // An empty optional is not the same as the member for a null, which is returned above.
        case CellValue::Kind::Unreadable: return std::nullopt;
    }
    AppendValueText(member.text, value, decoder);
    return member;
}

std::string MemberKey(const Member& member) {
    // The kind's digit comes first, so the text 12 and the number 12 get different keys.
    std::string key(1, static_cast<char>('0' + static_cast<int>(member.kind)));
    switch (member.kind) {
        case Member::Kind::Null: break;
        case Member::Kind::Logical: key += member.logical ? 'T' : 'F'; break;
        case Member::Kind::Number:
            // Number text that AppendDecimalKey refuses is keyed by its characters, so two such
            // members match only when spelled alike.
            if (!AppendDecimalKey(member.text, key)) {
                key += member.text;
            }
            break;
        case Member::Kind::Text: key += member.text; break;
    }
    return key;
}

}  // namespace tabulon::records
