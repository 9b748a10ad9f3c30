/*
 * Holds the main window's menu bar as plain data, built on the first call and then shared: menus
 * of items, each with a label, a command id and whether it starts out gray.
 */
#include "MainMenu.h"

#include "resource.h"

namespace tabulon::res {

namespace {

// The null text is what marks a separator, so test it before making a string of it.
constexpr MenuItem kSeparator = {nullptr, 0, false};

}  // namespace

const std::vector<Menu>& MainFrameMenu() {
    // The keys after the tabs are only labels; the working combinations are in
    // MainFrameAccelerators, and the two must be changed together.
    static const std::vector<Menu> menu = {
        {"&File",
         {
             kSeparator,
             {"Recent File", ID_FILE_MRU_FIRST, true},
             kSeparator,
             {"E&xit", ID_APP_EXIT, false},
         }},
        {"&Edit",
         {
             {"&Undo\tCtrl+Z", ID_EDIT_UNDO, false},
             kSeparator,
             {"Cu&t\tCtrl+X", ID_EDIT_CUT, false},
             {"&Copy\tCtrl+C", ID_EDIT_COPY, false},
             {"&Paste\tCtrl+V", ID_EDIT_PASTE, false},
         }},
        {"&View",
         {
             {"&Toolbar", ID_VIEW_TOOLBAR, false},
             {"&Status Bar", ID_VIEW_STATUS_BAR, false},
         }},
        {"&Table",
         {
             {"&Browse\tCtrl+B", ID_TABLE_BROWSE, false},
             {"SQL &Query...\tCtrl+E", ID_TABLE_SQL, false},
         }},
        {"&Help",
         {
             {"&About Tabulon...", ID_APP_ABOUT, false},
         }},
    };
    return menu;
}

}  // namespace tabulon::res
