#include "WhereOption.h"

namespace tabulon {

std::optional<records::MatchKind> ParseWhereOperator(std::string_view op) {
    using records::MatchKind;
    const struct {
        std::string_view name;
        MatchKind kind;
    } operators[] = {
        {"contains", MatchKind::Contains},
        {"equals", MatchKind::Equals},
        {"starts", MatchKind::StartsWith},
        {"=", MatchKind::Equal},
        {"<", MatchKind::Less},
        {">", MatchKind::Greater},
    };
    for (const auto& known : operators) {
        if (op == known.name) {
            return known.kind;
        }
    }
    return std::nullopt;
}

}  // namespace tabulon
