#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

// Whether two file names are the same with ASCII letters compared without
// their case, as tables written on other systems name their companions.
bool SameLetters(std::string_view a, std::string_view b);

// The folder of the file at path, up to and with its last '/'; empty for a
// file named without one, which is in the working folder.
std::string FolderOf(const std::string& path);

// Whether the name of the file at path ends in extension (".dbc"), letter
// case ignored.
bool HasExtension(std::string_view path, std::string_view extension);

// The file at relative (its parts separated by '/') from folder ("" for the
// working folder, else ending in '/'), each part taken as it is where that
// exists, else in whatever letter case the folder holds it; none where a
// part is in neither.
std::optional<std::string> FindInAnyCase(const std::string& folder, const std::string& relative);

}  // namespace tabulon
