#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon::sql {

// What an export into a database did with one table's records.
struct ExportCounts {
    std::int64_t records = 0;
    // Values that could not be read, written as NULL.
    std::int64_t unreadable = 0;
    // NUL bytes taken out of texts, which databases and their tools refuse
    // or cut texts at.
    std::int64_t nulsRemoved = 0;
};

// "orders: 12031 records, 2 unreadable values (NULL), 0 NUL bytes removed"
std::string SummaryLine(const std::string& table, const ExportCounts& counts);

// Appends text to out less its NUL bytes, counted in removed.
void AppendWithoutNuls(std::string& out, std::string_view text, std::int64_t& removed);

}  // namespace tabulon::sql
