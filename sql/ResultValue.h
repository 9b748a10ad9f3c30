#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tabulon::sql {

// One value of a result as SQLite gave it, held.
struct SpooledValue {
    enum class Type : std::uint8_t { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // a text's UTF-8 or a blob's bytes
};

struct ResultColumn {
    std::string name;
    // SQLite's declared type, none for an expression.
    std::optional<std::string> declaredType;
};

}  // namespace tabulon::sql
