#pragma once

#include <cstdio>
#include <string>

namespace tabulon {

// printf-style formatting of one cell text; cells of the grids are short.
template <typename... Args>
std::string FormatCell(const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace tabulon
