#pragma once

#include <QIcon>
#include <QPixmap>

namespace tabulon::res {

// Picture index of the toolbar strip, with the button-face grey see-through.
QPixmap ToolbarImage(int index);
// The application icon, 32 x 32.
QIcon ApplicationIcon();

}  // namespace tabulon::res
