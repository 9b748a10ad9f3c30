#pragma once

#include <string>

namespace tabulon::pgsql {

// name as PostgreSQL users write it: ASCII letters folded to lower case, in
// double quotes only where it is no plain identifier (other characters, a
// leading digit, a reserved word).
std::string PgName(const std::string& name);

}  // namespace tabulon::pgsql
