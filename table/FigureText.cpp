/*
 * Turns a count into comma-grouped digits, with the noun form that suits it.
 */
#include "FigureText.h"

namespace tabulon {

std::string WithThousands(std::int64_t number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    // Going from the right keeps earlier positions valid: 1234567 becomes 1234,567, then
    // 1,234,567.
    for (std::size_t at = digits.size(); at > 3;) {
        at -= 3;
        digits.insert(at, 1, ',');
    }
    return number < 0 ? "-" + digits : digits;
}

std::string Counted(std::int64_t number, const char* one, const char* many) {
    return WithThousands(number) + " " + (number == 1 ? one : many);
}

}  // namespace tabulon
