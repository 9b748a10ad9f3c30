#pragma once

#include <QFont>

namespace tabulon::platform {

// The 8-point sans-serif font that the toolbar, the path box and the dialog
// forms are designed in (11 pixels high), or the nearest narrow sans-serif
// font this system has. Wider substitutes would cut the button texts off.
QFont SystemFont();

}  // namespace tabulon::platform
