#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql/SqlConnection.h"
#include "table/Table.h"

namespace tabulon::test {

using Rows = std::vector<std::vector<std::string>>;

// Every row of a query, each value as its text, "NULL" for a null.
class SqlRows : public sql::ResultSink {
public:
    void Columns(sqlite3_stmt* statement) override {
        columns.clear();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            columns.push_back(sqlite3_column_name(statement, i));
        }
    }
    bool Row(sqlite3_stmt* statement) override {
        std::vector<std::string>& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        return true;
    }

    std::vector<std::string> columns;
    Rows rows;
};

// The table at path added as name; false when it could not be.
inline bool AddTable(sql::SqlConnection& connection, const std::string& name,
                     const std::string& path, bool withDeleted = false) {
    Result<Table> table = Table::Open(path);
    if (!table) {
        ADD_FAILURE() << path << " does not open";
        return false;
    }
    const auto error = connection.AddTable(name, std::move(*table), withDeleted);
    EXPECT_FALSE(error) << name << ": " << (error ? error->message : "");
    return !error;
}

// The rows of query, which must run.
inline Rows QueryRows(sql::SqlConnection& connection, const std::string& query) {
    SqlRows result;
    const auto error = connection.Run(query, result);
    EXPECT_FALSE(error) << query << ": " << (error ? error->message : "");
    return result.rows;
}

}  // namespace tabulon::test
