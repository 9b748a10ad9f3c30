#pragma once

class QDialog;

namespace tabulon::platform {

// Dialog forms are laid out in units of an 8-point system font that this
// platform may not have. Gives the dialog the nearest font there is and, where
// that one runs wider, widens each static text that would cut its words off,
// and a group framing it and the dialog with them, keeping every position.
void FitStaticTexts(QDialog& dialog);

}  // namespace tabulon::platform
