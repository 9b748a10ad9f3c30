#pragma once

#include <cstdio>

#include "Grid.h"

namespace tabulon {

// A line of headings, then the rows from top to bottom; cells separated by a
// tab, bytes as they are.
void PrintGrid(const Grid& grid, std::FILE* out);

}  // namespace tabulon
