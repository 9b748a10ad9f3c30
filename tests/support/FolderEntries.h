#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tabulon::test {

// The names in a folder, hidden ones included, so a test sees any file an
// export left behind.
inline std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace tabulon::test
