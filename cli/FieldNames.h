#pragma once

#include <string>

#include "table/CodePage.h"
#include "table/Column.h"
#include "table/Table.h"

namespace tabulon {

// The shown field whose name, decoded, is name in any letter case.
const Column* FieldNamed(const Table& table, const TextDecoder& decoder, const std::string& name);

// "the table has no field NAME (its fields: ...)".
std::string NoSuchField(const Table& table, const TextDecoder& decoder, const std::string& name);

}  // namespace tabulon
