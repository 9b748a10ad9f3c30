#pragma once

#include "FieldType.h"

// The decoders of the field-type table, one per kind of value.
namespace tabulon::decoders {

CellValue Character(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue VarBinary(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Numeric(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Date(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Logical(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue TextMemo(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue BinaryMemo(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Integer(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue DoubleOrMemo(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Double(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Currency(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue DateTime(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Timestamp(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Flags(std::string_view bytes, const Column& column, const DecodeContext& context);
CellValue Unknown(std::string_view bytes, const Column& column, const DecodeContext& context);

}  // namespace tabulon::decoders
