#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace tabulon::records {

// The file a path leads to, whatever the path's spelling: a symbolic link, a
// hard link and a path with "//" or "/./" in it lead to the same device and
// inode as the table's own path.
struct FileIdentity {
    dev_t device;
    ino_t inode;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator<(const FileIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// None when the path leads to no file.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
std::optional<FileIdentity> IdentityOfOpenFile(int descriptor);

}  // namespace tabulon::records
