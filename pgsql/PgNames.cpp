/*
 * Turns a name into the spelling used in the SQL statements. PgName folds the name first, IsPlain
 * then judges the folded form, and sql::QuotedName is called for whatever cannot stand bare. The
 * order matters, since IsPlain takes upper-case letters for characters that need quotes.
 */
#include "PgNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "sql/ColumnNames.h"

namespace tabulon::pgsql {

namespace {

// PostgreSQL's reserved key words, and those that cannot name a type or a
// function, in alphabetical order.
constexpr std::string_view kReserved[] = {
    "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric",
    "authorization", "binary", "both", "case", "cast", "check", "collate", "collation",
    "column", "concurrently", "constraint", "create", "cross", "current_catalog",
    "current_date", "current_role", "current_schema", "current_time", "current_timestamp",
    "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end",
    "except", "false", "fetch", "for", "foreign", "freeze", "from", "full", "grant", "group",
    "having", "ilike", "in", "initially", "inner", "intersect", "into", "is", "isnull",
    "join", "lateral", "leading", "left", "like", "limit", "localtime", "localtimestamp",
    "natural", "not", "notnull", "null", "offset", "on", "only", "or", "order", "outer",
    "overlaps", "placing", "primary", "references", "returning", "right", "select",
    "session_user", "similar", "some", "symmetric", "system_user", "table", "tablesample",
    "then", "to", "trailing", "true", "union", "unique", "user", "using", "variadic",
    "verbose", "when", "where", "window", "with"};

// Expects a name already folded. An empty name is not plain, and neither is one with a byte
// outside ASCII, so both end up quoted.
bool IsPlain(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    // The binary search needs kReserved in byte order; a word added out of place could be missed
    // and go out unquoted.
    return !std::binary_search(std::begin(kReserved), std::end(kReserved), name);
}

}  // namespace

// "Cust_No" gives cust_no, while "Order" folds to the reserved order and goes through QuotedName.
// Names differing only in ASCII case come out the same.
std::string PgName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return IsPlain(folded) ? folded : sql::QuotedName(folded);
}

}  // namespace tabulon::pgsql
