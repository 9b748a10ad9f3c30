/*
 * Makes and removes temporary files and folders under the user's cache folder. Both creators get
 * the folder from ScratchFolderPath, which sweeps out what ended processes left there on its first
 * success in this process, then add a name from ScratchName. The sweep reads the process id back
 * out of that name, so ScratchName and MakerOf must agree on its form.
 */
#include "ScratchFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace tabulon {

namespace {

std::atomic<unsigned> g_made{0};

void RemoveTree(const std::string& path) {
    struct stat status;
    // lstat looks at a symbolic link itself, so a link is unlinked and the tree it points to stays
    // untouched.
    if (lstat(path.c_str(), &status) != 0) {
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    RemoveTree(path + "/" + name);
                }
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// The process id a scratch name begins with; 0 for a name of another kind.
pid_t MakerOf(const std::string& name) {
    pid_t pid = 0;
    std::size_t at = 0;
    // The bound keeps the product within 32 bits: at most 99999999 * 10 + 9. "4711-0" gives 4711;
    // "4711" alone, without the dash, gives 0.
    while (at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 100000000) {
        pid = pid * 10 + (name[at++] - '0');
    }
    return at > 0 && at < name.size() && name[at] == '-' ? pid : 0;
}

void RemoveLeftovers(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return;
    }
    const pid_t self = getpid();
    while (const dirent* entry = readdir(dir)) {
        const pid_t maker = MakerOf(entry->d_name);
        // Signal 0 sends nothing and just tests for the process. ESRCH means it is gone; a process
        // of another user fails with EPERM, and its files stay.
        if (maker > 0 && maker != self && kill(maker, 0) != 0 && errno == ESRCH) {
            RemoveTree(folder + entry->d_name);
        }
    }
    closedir(dir);
}

bool MakeFolder(const std::string& path) {
    // mkdir makes one level, so the parent must come first. A name that already exists counts as
    // success, as another process may have made it meanwhile.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string ScratchName() {
    // The counter is atomic, so threads asking at once get different names.
    return std::to_string(getpid()) + "-" + std::to_string(g_made++);
}

}  // namespace

std::optional<std::string> ScratchFolderPath() {
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        cache = std::string(home) + "/.cache";
    } else {
        return std::nullopt;
    }
    const std::string folder = cache + "/tabulon/";
    if (!MakeFolder(cache) || !MakeFolder(folder)) {
        return std::nullopt;
    }
    static std::once_flag swept;
    std::call_once(swept, [&] { RemoveLeftovers(folder); });
    return folder;
}

bool ScratchHasRoomFor(std::uint64_t bytes) {
    const std::optional<std::string> folder = ScratchFolderPath();
    struct statvfs space;
    if (!folder || statvfs(folder->c_str(), &space) != 0) {
        return false;
    }
    // f_bavail counts the blocks open to ordinary users, without those reserved for root; widening
    // it first keeps the product in 64 bits.
    return std::uint64_t{space.f_bavail} * space.f_frsize >= bytes;
}

TableFile CreateScratchFile() {
    const std::optional<std::string> folder = ScratchFolderPath();
    if (!folder) {
        return TableFile();
    }
    const std::string path = *folder + ScratchName();
    // O_EXCL refuses a name that exists instead of sharing its file; O_CLOEXEC keeps programs
    // started later from holding the descriptor, and with it the disk space.
    TableFile file(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.IsOpen()) {
        unlink(path.c_str());
    }
    return file;
}

std::optional<ScratchFolder> ScratchFolder::Create() {
    const std::optional<std::string> folder = ScratchFolderPath();
    if (!folder) {
        return std::nullopt;
    }
    std::string path = *folder + ScratchName();
    if (mkdir(path.c_str(), 0700) != 0) {
        return std::nullopt;
    }
    return ScratchFolder(path + "/");
}

ScratchFolder::~ScratchFolder() {
    if (!m_path.empty()) {
        RemoveTree(m_path.substr(0, m_path.size() - 1));
    }
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : m_path(std::move(other.m_path)) {
    // A moved-from string may keep its text; cleared, it stops the other's destructor from
    // removing the folder now owned here.
    other.m_path.clear();
}

}  // namespace tabulon
