/*
 * Reads a file's device and inode by path or open descriptor, giving none when the call fails.
 */
#include "FileIdentity.h"

#include <sys/stat.h>

namespace tabulon::records {

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
    struct stat status {};
    // stat, unlike lstat, follows a symbolic link to its target.
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<FileIdentity> IdentityOfOpenFile(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace tabulon::records
