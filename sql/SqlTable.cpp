/*
 * Gives a table its SQL shape: the constructor collects the shown fields and settles the column
 * names, and Schema writes them as a CREATE TABLE statement.
 */
#include "SqlTable.h"

#include "ColumnNames.h"
#include "SqlValue.h"

namespace tabulon::sql {

SqlTable::SqlTable(std::string name, Table table, bool withDeleted,
                   const CodePageInfo& codePage, const std::vector<std::string>& fieldNames)
    : m_name(std::move(name)),
      m_table(std::move(table)),
      m_withDeleted(withDeleted),
      m_decoder(codePage),
      m_decoding(m_table.Decoding()) {
    std::vector<std::string> names;
    for (const Column& column : m_table.Columns()) {
        if (!column.hidden) {
            // The pointer leads into m_table's own columns, so it is taken from the member and not
            // from the table passed in.
            m_fields.push_back(&column);
            names.push_back(m_decoder.ToUtf8(column.name));
        }
    }
    m_columnNames = DistinctNames(fieldNames.empty() ? names : fieldNames);
    m_recnoName = HiddenName("_recno", m_columnNames);
    m_deletedName = HiddenName("_deleted", m_columnNames);
}

std::string SqlTable::Schema(const std::string& name) const {
    std::string schema = "CREATE TABLE " + QuotedName(name) + "(";
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        schema += QuotedName(m_columnNames[i]) + " " +
                  DeclaredType(*m_fields[i], m_table.Format()) + ", ";
    }
    schema += QuotedName(m_recnoName) + " INTEGER HIDDEN";
    // The deletion mark comes last, matching DeletedColumn: with three fields, the record number
    // is column 3 and the mark column 4.
    if (m_withDeleted) {
        schema += ", " + QuotedName(m_deletedName) + " INTEGER HIDDEN";
    }
    return schema + ")";
}

}  // namespace tabulon::sql
