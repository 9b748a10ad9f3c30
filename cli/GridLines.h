#pragma once

#include "StandardOutput.h"
#include "table/CodePage.h"
#include "views/Grid.h"

namespace tabulon {

// A line of headings, then the rows from top to bottom; cells separated by a
// tab, bytes as they are, or decoded into UTF-8 when a decoder is given.
// Nothing more is written once a write failed, which out then tells.
void PrintGrid(const Grid& grid, StandardOutput& out, const TextDecoder* decoder = nullptr);

}  // namespace tabulon
