#pragma once

#include <string>
#include <vector>

namespace tabulon::sql {

// Names SQL can tell apart, letter case ignored as SQLite ignores it: a name
// met before keeps the first suffix _2, _3, … that no other name holds, so
// every name given stays as it is where it is the only one of its spelling.
std::vector<std::string> DistinctNames(const std::vector<std::string>& names);

// The name of a hidden column: wanted, with one more leading underscore for
// as long as one of taken holds it.
std::string HiddenName(std::string wanted, const std::vector<std::string>& taken);

// SQLite's letter-case-blind comparison of names (ASCII letters only).
bool SameName(const std::string& a, const std::string& b);

// name as an SQL identifier, in double quotes.
std::string QuotedName(const std::string& name);

}  // namespace tabulon::sql
