#include "SaveTarget.h"

#include <algorithm>

namespace tabulon::records {

namespace {

bool SameLettersIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// From the last dot of the file's name on; none for a name without one, and
// for a hidden file's leading dot, which starts its name.
std::string_view ExtensionOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

}  // namespace

SaveTarget ResolveSaveTarget(std::string_view typed,
                             const std::vector<std::string_view>& extensions, std::size_t chosen) {
    const std::string_view extension = ExtensionOf(typed);
    for (std::size_t type = 0; type < extensions.size(); ++type) {
        if (SameLettersIgnoringCase(extension, extensions[type])) {
            return {std::string(typed), type};
        }
    }
    // "rows." ends in the dot the added extension brings.
    const std::string_view stem = extension == "." ? typed.substr(0, typed.size() - 1) : typed;
    return {std::string(stem) + std::string(extensions[chosen]), chosen};
}

}  // namespace tabulon::records
