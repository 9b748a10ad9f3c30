#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "CellValue.h"
#include "Column.h"
#include "TableFormat.h"

namespace tabulon {

class MemoFile;

// How a field's text becomes a spreadsheet cell in the classic export.
enum class SpreadsheetRule {
    Number,   // a decimal number where the text parses, else an empty cell
    Date,     // yyyymmdd where it is a real date, else an empty cell
    Logical,  // T, Y true; F, N false; either case; else an empty cell
    Text,     // the text without its trailing white space
};

// What a field's decoder may need beyond its own bytes: the table's format
// (some letters mean other things in other programs), the whole record (for
// the _NullFlags field of Visual FoxPro) and the memo file, if there is one.
struct DecodeContext {
    TableFormat format = TableFormat::DBase3;
    const Column* nullFlags = nullptr;
    const MemoFile* memo = nullptr;
    // The bytes of a memo its reader needs, the first so many: a cell shows
    // the start of a memo, a check needs none, only whether it can be read.
    std::size_t memoBytes = SIZE_MAX;
};

// Sets all of value to what bytes hold, keeping the storage of its
// text for the next value.
using FieldDecoder = void (*)(std::string_view bytes, const Column& column,
                              const DecodeContext& context, CellValue& value);

// What the viewer knows of one type letter.
struct FieldType {
    char letter;
    const char* displayName;  // as the column definitions name it
    SpreadsheetRule spreadsheetRule;
    FieldDecoder decode;
};

// The type of a letter, compared case-sensitively; a letter the table does
// not know is "Unknown", its cells are text and its values unreadable.
const FieldType& FieldTypeOf(char letter);

// Whether the column's values are kept in the memo file: M, G, P, W, and B
// but in Visual FoxPro, where it is a double.
bool IsMemoField(const Column& column, TableFormat format);

// The block a memo field's bytes point to: Visual FoxPro keeps four bytes,
// little endian, the others ten digits of text. 0 (and blanks) point to no
// memo; none when the bytes hold no block number.
std::optional<std::uint64_t> MemoBlockNumber(std::string_view bytes, TableFormat format);

// The value of column in record (deletion flag first): null where its
// _NullFlags bit says so, else what its type's decoder makes of its bytes.
CellValue DecodeField(const Column& column, std::string_view record, const DecodeContext& context);
// The same into value, whose text's storage is kept: a scan that decodes
// record after record into the same values allocates only for texts longer
// than any before.
void DecodeField(const Column& column, std::string_view record, const DecodeContext& context,
                 CellValue& value);

}  // namespace tabulon
