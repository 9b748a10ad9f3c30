/*
 * Holds the main toolbar from left to right as plain data: buttons, separators and the slot of the
 * path box, built on the first call and then shared.
 */
#include "Toolbar.h"

#include "resource.h"

namespace tabulon::res {

namespace {

// Tell a separator by its id of 0, not by its null text, which the path box has too.
constexpr ToolbarItem kSeparator = {0, -1, nullptr};

}  // namespace

const std::vector<ToolbarItem>& MainToolbar() {
    // The second number is the picture's place in the strip: ToolbarImage cuts Goto, 6, from 6 *
    // 16 = 96 pixels on. Moving an item must not change its number.
    static const std::vector<ToolbarItem> items = {
        {ID_PRINT_BUTTON, 0, "Print"},
        kSeparator,
        // The slot of the path box; its picture is never shown.
        {IDC_PATH_BOX, 1, nullptr},
        kSeparator,
        {ID_OPEN_TABLE, 2, "Open"},
        kSeparator,
        {ID_TABLE_INFO, 3, "Table"},
        {ID_COLUMN_DEFINITIONS, 4, "Column"},
        {ID_TABLE_DATA, 5, "Data"},
        kSeparator,
        {ID_GOTO_RECORD, 6, "Goto"},
        {ID_QUERY, 7, "Query"},
        {ID_EXPORT, 8, "Export"},
        kSeparator,
        {ID_SHOW_HELP, 9, "Help"},
        {ID_APP_ABOUT, 10, "About"},
        {ID_APP_EXIT, 11, "Exit"},
    };
    return items;
}

}  // namespace tabulon::res
