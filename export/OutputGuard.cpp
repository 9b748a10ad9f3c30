/*
 * Compares the output's device and inode with the table's first, then with those of each directory
 * entry whose name fits a companion. The cheap name test runs before stat, so only likely entries
 * cost a lookup.
 */
#include "OutputGuard.h"

#include <dirent.h>
#include <strings.h>

namespace tabulon::writers {

namespace {

// The extensions of the files beside a table that its reading opens.
constexpr const char* kCompanionExtensions[] = {".dbt", ".fpt", ".cpg"};

bool IsFile(const std::string& path, const struct stat& file) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && status.st_dev == file.st_dev &&
           status.st_ino == file.st_ino;
}

bool IsCompanionName(const std::string& name, const std::string& stem) {
    // The extensions are four characters each, so for stem "items" the name "ITEMS.FPT" passes
    // with 9 = 5 + 4. The length test comes first and keeps the offset below inside the name.
    if (name.size() != stem.size() + 4 || strncasecmp(name.c_str(), stem.c_str(), stem.size())) {
        return false;
    }
    for (const char* extension : kCompanionExtensions) {
        if (strcasecmp(name.c_str() + stem.size(), extension) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsTableOrCompanion(const std::string& tablePath, const struct stat& file) {
    if (IsFile(tablePath, file)) {
        return true;
    }
    // The companions are looked for as the memo file is: in the table's
    // folder, under the table's name without its extension.
    const std::size_t slash = tablePath.rfind('/');
    // Keeps the slash, so that an entry's name can be appended directly; a bare table name gives
    // an empty folder, listed as ".".
    const std::string folder = slash == std::string::npos ? "" : tablePath.substr(0, slash + 1);
    std::string stem = slash == std::string::npos ? tablePath : tablePath.substr(slash + 1);
    const std::size_t dot = stem.rfind('.');
    // A leading dot is part of the name: ".dbf" stays whole.
    if (dot != std::string::npos && dot > 0) {
        stem.resize(dot);
    }
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return false;
    }
    bool found = false;
    // A match ends the loop through the condition, so closedir still runs.
    while (const dirent* entry = found ? nullptr : readdir(dir)) {
        found = IsCompanionName(entry->d_name, stem) && IsFile(folder + entry->d_name, file);
    }
    closedir(dir);
    return found;
}

bool NamesTableOrCompanion(const std::string& tablePath, const std::string& outputPath) {
    struct stat output;
    return stat(outputPath.c_str(), &output) == 0 && IsTableOrCompanion(tablePath, output);
}

}  // namespace tabulon::writers
