#pragma once

#include <string>

// The full path of the table selected with the toolbar's Open; empty until the
// first Open, never cleared. Every display and export command reads it.
extern std::string g_strTablePath;
