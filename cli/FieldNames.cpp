/*
 * Finds a column by the name a user typed, and words the message for when there is none. Both
 * functions pass over hidden columns, so the message lists just the names that the search could
 * have matched.
 */
#include "FieldNames.h"

#include "records/TextFolding.h"

namespace tabulon {

const Column* FieldNamed(const Table& table, const TextDecoder& decoder, const std::string& name) {
    const std::string wanted = records::FoldForMatching(name, false);
    for (const Column& column : table.Columns()) {
        if (!column.hidden &&
            records::FoldForMatching(decoder.ToUtf8(column.name), false) == wanted) {
            // The first match wins. The pointer leads into the table's own column list and is good
            // only while that table lives.
            return &column;
        }
    }
    return nullptr;
}

std::string NoSuchField(const Table& table, const TextDecoder& decoder, const std::string& name) {
    std::string fields;
    for (const Column& column : table.Columns()) {
        if (!column.hidden) {
            fields += (fields.empty() ? "" : ", ") + decoder.ToUtf8(column.name);
        }
    }
    return "the table has no field " + name + " (its fields: " + fields + ")";
}

}  // namespace tabulon
