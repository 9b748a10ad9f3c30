#include "FieldType.h"

#include <algorithm>

#include "FieldDecoders.h"

namespace tabulon {

namespace {

using namespace decoders;

constexpr FieldType kFieldTypes[] = {
    {'C', "Character", SpreadsheetRule::Text, Character},
    {'D', "Date", SpreadsheetRule::Date, Date},
    {'F', "Floating point", SpreadsheetRule::Number, Numeric},
    {'L', "Logical", SpreadsheetRule::Logical, Logical},
    {'M', "Memo file .DBT Index", SpreadsheetRule::Text, TextMemo},
    {'N', "Numeric", SpreadsheetRule::Number, Numeric},
    {'P', "Picture format", SpreadsheetRule::Text, BinaryMemo},
    // Types of later programs, which the classic commands do not name.
    {'V', "Unknown", SpreadsheetRule::Text, Character},
    {'Q', "Unknown", SpreadsheetRule::Text, VarBinary},
    {'I', "Unknown", SpreadsheetRule::Text, Integer},
    {'+', "Unknown", SpreadsheetRule::Text, Integer},
    {'B', "Unknown", SpreadsheetRule::Text, DoubleOrMemo},
    {'O', "Unknown", SpreadsheetRule::Text, Double},
    {'Y', "Unknown", SpreadsheetRule::Text, Currency},
    {'T', "Unknown", SpreadsheetRule::Text, DateTime},
    {'@', "Unknown", SpreadsheetRule::Text, Timestamp},
    {'G', "Unknown", SpreadsheetRule::Text, BinaryMemo},
    {'W', "Unknown", SpreadsheetRule::Text, BinaryMemo},
    {'0', "Unknown", SpreadsheetRule::Text, Flags},
};

constexpr FieldType kUnknownType{'\0', "Unknown", SpreadsheetRule::Text, Unknown};

bool BitIsSet(std::string_view record, const Column& flags, int bit) {
    const std::size_t byte = static_cast<std::size_t>(bit) / 8;
    return byte < flags.stored &&
           (static_cast<unsigned char>(record[flags.offset + byte]) >> (bit % 8)) & 1;
}

}  // namespace

const FieldType& FieldTypeOf(char letter) {
    for (const FieldType& type : kFieldTypes) {
        if (type.letter == letter) {
            return type;
        }
    }
    return kUnknownType;
}

CellValue DecodeField(const Column& column, std::string_view record, const DecodeContext& context) {
    std::string_view bytes = record.substr(std::min(column.offset, record.size()), column.stored);
    if (context.nullFlags) {
        if (column.nullBit >= 0 && BitIsSet(record, *context.nullFlags, column.nullBit)) {
            return CellValue{};
        }
        // A varying-length value shorter than its field keeps its length in
        // the field's last byte.
        if (column.varLengthBit >= 0 && BitIsSet(record, *context.nullFlags, column.varLengthBit) &&
            !bytes.empty()) {
            const std::size_t length = static_cast<unsigned char>(bytes.back());
            if (length >= bytes.size()) {
                CellValue unreadable;
                unreadable.kind = CellValue::Kind::Unreadable;
                unreadable.text = std::string(bytes);
                unreadable.why = "the value's length is longer than its field";
                return unreadable;
            }
            bytes = bytes.substr(0, length);
        }
    }
    return FieldTypeOf(column.type).decode(bytes, column, context);
}

}  // namespace tabulon
