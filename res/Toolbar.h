#pragma once

#include <vector>

namespace tabulon::res {

// One item of the main toolbar: a separator (id 0) or a button with its
// picture in the toolbar strip and the text shown under the picture.
struct ToolbarItem {
    unsigned id;
    int image;
    const char* text;
};

constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

// The main toolbar's items, left to right.
const std::vector<ToolbarItem>& MainToolbar();

}  // namespace tabulon::res
