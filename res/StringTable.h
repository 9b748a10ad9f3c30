#pragma once

#include <QString>

namespace tabulon::res {

// The text of string id, or an empty text when the table has none.
QString LoadString(unsigned id);
// A command's string is its status prompt, a line feed, then its tooltip;
// either part may be missing.
QString StatusPrompt(unsigned id);
QString ToolTipText(unsigned id);

}  // namespace tabulon::res
