/*
 * Finds how a type letter is named, exported and decoded, and decodes one column of a record.
 * DecodeField cuts out the field's bytes, asks the null flags about a null or a shortened value,
 * and passes what remains to the decoder FieldTypeOf finds. The memo decoders in turn call
 * MemoBlockNumber here to read their pointers.
 */
#include "FieldType.h"

#include <algorithm>

#include "FieldDecoders.h"

namespace tabulon {

namespace {

using namespace decoders;

// Searched by letter from the top. A letter added with a memo decoder also has to go into
// IsMemoField, which keeps its own list.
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

// Its letter is NUL, so the letter that was looked up cannot be read back from it.
constexpr FieldType kUnknownType{'\0', "Unknown", SpreadsheetRule::Text, Unknown};

// Bits count from the lowest of the first byte: bit 10 is byte 1, mask 0x04. A bit past the
// column's width reads as clear.
bool BitIsSet(std::string_view record, const Column& flags, int bit) {
    const std::size_t byte = static_cast<std::size_t>(bit) / 8;
    return byte < flags.stored &&
           (static_cast<unsigned char>(record[flags.offset + byte]) >> (bit % 8)) & 1;
}

}  // namespace

bool IsMemoField(const Column& column, TableFormat format) {
    switch (column.type) {
        case 'M':
        case 'G':
        case 'P':
        case 'W': return true;
        // DoubleOrMemo asks the same trait, so the two agree on what B means.
        case 'B': return TraitsOf(format).letterB == LetterB::Memo;
        default: return false;
    }
}

std::optional<std::uint64_t> MemoBlockNumber(std::string_view bytes, TableFormat format) {
    std::uint64_t block = 0;
    if (bytes.size() == 4 && TraitsOf(format).binaryMemoPointers) {
        // Four blanks, as some converters leave an empty pointer, would be a
        // block 34 GB into a memo file of 64-byte blocks.
        if (bytes == "    ") {
            return 0;
        }
        for (std::size_t i = 4; i-- > 0;) {
            block = (block << 8) | static_cast<unsigned char>(bytes[i]);
        }
        return block;
    }
    // Past this no memo file has a block (nor does the number fit 64 bits),
    // so a longer pointer is not read on into a wrapped number.
    constexpr std::uint64_t kPastEveryBlock = (std::uint64_t{1} << 40) + 1;
    // The length is given because the NUL would otherwise end the set before the tab.
    const std::size_t first = bytes.find_first_not_of(std::string_view(" \0\t", 3));
    const std::size_t last = bytes.find_last_not_of(std::string_view(" \0\t", 3));
    if (first == std::string_view::npos) {
        return block;
    }
    // "0000000012" gives 12, while a blank between digits gives no number.
    for (char c : bytes.substr(first, last - first + 1)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        block = block * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so block stays below about 1.1e13 and cannot overflow.
        // Characters after this point are not looked at.
        if (block >= kPastEveryBlock) {
            return kPastEveryBlock;
        }
    }
    return block;
}

const FieldType& FieldTypeOf(char letter) {
    for (const FieldType& type : kFieldTypes) {
        if (type.letter == letter) {
            return type;
        }
    }
    return kUnknownType;
}

CellValue DecodeField(const Column& column, std::string_view record, const DecodeContext& context) {
    CellValue value;
    DecodeField(column, record, context, value);
    return value;
}

void DecodeField(const Column& column, std::string_view record, const DecodeContext& context,
                 CellValue& value) {
    // substr throws for a start past the end, hence the min. A short record gives fewer bytes:
    // offset 20 and width 10 in 25 bytes leave 5.
    std::string_view bytes = record.substr(std::min(column.offset, record.size()), column.stored);
    if (context.nullFlags) {
        // Comes before the length, so a null is never reported for a bad length byte.
        if (column.nullBit >= 0 && BitIsSet(record, *context.nullFlags, column.nullBit)) {
            return decoders::Null(bytes, column, context, value);
        }
        // A varying-length value shorter than its field keeps its length in
        // the field's last byte.
        if (column.varLengthBit >= 0 && BitIsSet(record, *context.nullFlags, column.varLengthBit) &&
            !bytes.empty()) {
            const std::size_t length = static_cast<unsigned char>(bytes.back());
            // The length byte takes one place itself: a field of 10 holds at most 9, and a last
            // byte of 3 keeps the first 3. Length 0 is an empty value, not a null.
            if (length >= bytes.size()) {
                return decoders::LengthPastTheField(bytes, column, context, value);
            }
            bytes = bytes.substr(0, length);
        }
    }
    FieldTypeOf(column.type).decode(bytes, column, context, value);
}

}  // namespace tabulon
