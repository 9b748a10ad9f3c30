#pragma once

#include <vector>

namespace tabulon::res {

// One item of a drop-down menu; an item without text is a separator. The
// text after a tab is the item's key, shown at the right.
struct MenuItem {
    const char* text;
    unsigned id;
    bool grayed;
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// The main frame's menu bar, left to right.
const std::vector<Menu>& MainFrameMenu();

}  // namespace tabulon::res
