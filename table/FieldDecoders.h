/*
 * Declares the functions that turn a field's bytes into a CellValue, all with the FieldDecoder
 * signature so that a table can hold pointers to them. DecodeField picks one by the column's type
 * letter, but calls Null and LengthPastTheField itself before it gets that far. They return
 * nothing: a failure shows as a value of kind Unreadable.
 */
#pragma once

#include "FieldType.h"

// The decoders of the field-type table, one per kind of value.
namespace tabulon::decoders {

void Character(std::string_view bytes, const Column& column, const DecodeContext& context,
               CellValue& value);
// Unlike Character, keeps trailing blanks.
void VarBinary(std::string_view bytes, const Column& column, const DecodeContext& context,
               CellValue& value);
// Serves both N and F.
void Numeric(std::string_view bytes, const Column& column, const DecodeContext& context,
             CellValue& value);
void Date(std::string_view bytes, const Column& column, const DecodeContext& context,
          CellValue& value);
void Logical(std::string_view bytes, const Column& column, const DecodeContext& context,
             CellValue& value);
// Needs context.memo unless the pointer is empty.
void TextMemo(std::string_view bytes, const Column& column, const DecodeContext& context,
              CellValue& value);
void BinaryMemo(std::string_view bytes, const Column& column, const DecodeContext& context,
                CellValue& value);
void Integer(std::string_view bytes, const Column& column, const DecodeContext& context,
             CellValue& value);
// The context's format decides whether the bytes are a memo pointer or a little-endian double.
void DoubleOrMemo(std::string_view bytes, const Column& column, const DecodeContext& context,
                  CellValue& value);
// Follows the format's byte order, which DoubleOrMemo does not.
void Double(std::string_view bytes, const Column& column, const DecodeContext& context,
            CellValue& value);
void Currency(std::string_view bytes, const Column& column, const DecodeContext& context,
              CellValue& value);
void DateTime(std::string_view bytes, const Column& column, const DecodeContext& context,
              CellValue& value);
// Counts from year 1 in one double, where DateTime takes two integers.
void Timestamp(std::string_view bytes, const Column& column, const DecodeContext& context,
               CellValue& value);
void Flags(std::string_view bytes, const Column& column, const DecodeContext& context,
           CellValue& value);
void Unknown(std::string_view bytes, const Column& column, const DecodeContext& context,
             CellValue& value);
// For the values _NullFlags speaks for: a null, and a varying-length value
// whose length byte says more than the field holds.
void Null(std::string_view bytes, const Column& column, const DecodeContext& context,
          CellValue& value);
void LengthPastTheField(std::string_view bytes, const Column& column, const DecodeContext& context,
                        CellValue& value);

}  // namespace tabulon::decoders
