/*
 * Compares and resolves file names without regard to ASCII letter case on a file system that may
 * distinguish it. A relative path is resolved one part at a time: each part is looked up in the
 * folder built so far, and the spelling found there extends that folder for the next part.
 */
#include "FileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

namespace tabulon {

namespace {

// The entry of folder named name, exactly or else in any letter case.
std::optional<std::string> EntryInAnyCase(const std::string& folder, const std::string& name) {
    struct stat status;
    // An exact name wins before the folder is listed, so a differently cased neighbour can't take
    // its place.
    if (stat((folder + name).c_str(), &status) == 0) {
        return name;
    }
    std::optional<std::string> found;
    // An empty folder means the working folder, which opendir needs as ".".
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (SameLetters(entry->d_name, name)) {
                found = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

}  // namespace

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which bytes above 127 can be where char is
        // signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The strict comparison means a file named just ".dbc" has no extension ".dbc".
    return name.size() > extension.size() &&
           SameLetters(name.substr(name.size() - extension.size()), extension);
}

std::optional<std::string> FindInAnyCase(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    std::size_t from = 0;
    while (from <= relative.size()) {
        std::size_t to = relative.find('/', from);
        if (to == std::string::npos) {
            to = relative.size();
        }
        const std::string part = relative.substr(from, to - from);
        // Past the last part this becomes size + 1, which ends the loop; it is set before the
        // continues below so they still advance.
        from = to + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            path += "../";
            continue;
        }
        const std::optional<std::string> entry = EntryInAnyCase(path, part);
        if (!entry) {
            return std::nullopt;
        }
        path += *entry;
        // Only a part with a '/' after it gets one: "a/b" gives "a/" and then "a/b".
        if (from <= relative.size()) {
            path += '/';
        }
    }
    return path;
}

}  // namespace tabulon
