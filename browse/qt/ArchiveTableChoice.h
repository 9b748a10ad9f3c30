#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tabulon::browse {

// Asks which of an archive's tables to browse: a list of their names in the
// archive, the first selected, Enter or a double click opening the one
// selected. None when the user cancels.
std::optional<std::string> ChooseArchiveTable(QWidget* owner, const std::string& archive,
                                              const std::vector<std::string>& tables);

}  // namespace tabulon::browse
