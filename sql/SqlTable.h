#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/CodePage.h"
#include "table/Table.h"

namespace tabulon::sql {

// A table as SQL sees it: its shown fields as columns, named apart, then the
// hidden record number (the rowid too) and, where deleted records are kept,
// the hidden deletion mark.
class SqlTable {
public:
    // Its texts are read in codePage; its columns take the names of
    // fieldNames, one for each shown field, where it holds them, else the
    // fields' own.
    SqlTable(std::string name, Table table, bool withDeleted, const CodePageInfo& codePage,
             const std::vector<std::string>& fieldNames);
    // Its fields and decoding point into the table it holds.
    SqlTable(const SqlTable&) = delete;
    SqlTable& operator=(const SqlTable&) = delete;

    const std::string& Name() const { return m_name; }
    const Table& Source() const { return m_table; }
    bool WithDeleted() const { return m_withDeleted; }
    const TextDecoder& Decoder() const { return m_decoder; }
    const DecodeContext& Decoding() const { return m_decoding; }
    // In the order of SQL's columns; the hidden ones follow them.
    const std::vector<const Column*>& Fields() const { return m_fields; }
    // The columns' names in SQL, in the order of Fields, and the hidden ones'.
    const std::vector<std::string>& ColumnNames() const { return m_columnNames; }
    const std::string& RecnoName() const { return m_recnoName; }
    const std::string& DeletedName() const { return m_deletedName; }
    int RecnoColumn() const { return int(m_fields.size()); }
    int DeletedColumn() const { return int(m_fields.size()) + 1; }
    // The CREATE TABLE statement of the table as SQL sees it, named name.
    std::string Schema(const std::string& name) const;

private:
    std::string m_name;
    Table m_table;
    bool m_withDeleted;
    TextDecoder m_decoder;
    DecodeContext m_decoding;
    std::vector<const Column*> m_fields;
    std::vector<std::string> m_columnNames;
    std::string m_recnoName;
    std::string m_deletedName;
};

}  // namespace tabulon::sql
