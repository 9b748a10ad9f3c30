#include "FieldType.h"

namespace tabulon {

namespace {

constexpr FieldType kFieldTypes[] = {
    {'C', "Character", SpreadsheetRule::Text},
    {'D', "Date", SpreadsheetRule::Date},
    {'F', "Floating point", SpreadsheetRule::Number},
    {'L', "Logical", SpreadsheetRule::Logical},
    {'M', "Memo file .DBT Index", SpreadsheetRule::Text},
    {'N', "Numeric", SpreadsheetRule::Number},
    {'P', "Picture format", SpreadsheetRule::Text},
};

constexpr FieldType kUnknownType{'\0', "Unknown", SpreadsheetRule::Text};

}  // namespace

const FieldType& FieldTypeOf(char letter) {
    for (const FieldType& type : kFieldTypes) {
        if (type.letter == letter) {
            return type;
        }
    }
    return kUnknownType;
}

}  // namespace tabulon
