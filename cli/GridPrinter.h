#pragma once

#include <cstdio>

#include "CodePage.h"
#include "Grid.h"

namespace tabulon {

// A line of headings, then the rows from top to bottom; cells separated by a
// tab, bytes as they are, or decoded into UTF-8 when a decoder is given.
void PrintGrid(const Grid& grid, std::FILE* out, const TextDecoder* decoder = nullptr);

}  // namespace tabulon
