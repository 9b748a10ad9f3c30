#include "StagedFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tabulon::writers {

namespace {

// Keeps the temporary name within the 255 bytes a file name may have, however
// long the target's name is.
constexpr std::size_t kNameStemLimit = 200;

// umask() tells the mask only by setting it, which for a moment would give
// files that other threads create no mask at all; /proc tells it without that.
mode_t CurrentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) {
            return static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

StagedFile::StagedFile(const std::string& targetPath) : m_targetPath(targetPath) {
    const std::size_t slash = targetPath.rfind('/');
    const std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    m_folder = slash == std::string::npos ? "." : targetPath.substr(0, slash + 1);
    if (name.empty() || name == "." || name == ".." || IsFolder(targetPath)) {
        return;
    }
    std::string pattern = (slash == std::string::npos ? std::string() : m_folder) + "." +
                          name.substr(0, kNameStemLimit) + ".XXXXXX";
    m_descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (m_descriptor >= 0) {
        m_temporaryPath = pattern;
    }
}

StagedFile::~StagedFile() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
    if (!m_temporaryPath.empty() && !m_committed) {
        unlink(m_temporaryPath.c_str());
    }
}

bool StagedFile::TargetIs(int descriptor) const {
    struct stat target, open;
    return stat(m_targetPath.c_str(), &target) == 0 && fstat(descriptor, &open) == 0 &&
           target.st_dev == open.st_dev && target.st_ino == open.st_ino;
}

bool StagedFile::Commit() {
    if (m_descriptor < 0) {
        return false;
    }
    const bool synced =
        fsync(m_descriptor) == 0 && fchmod(m_descriptor, 0666 & ~CurrentUmask()) == 0;
    const bool closed = close(m_descriptor) == 0;
    m_descriptor = -1;
    if (!synced || !closed || std::rename(m_temporaryPath.c_str(), m_targetPath.c_str()) != 0) {
        return false;
    }
    m_committed = true;
    return true;
}

}  // namespace tabulon::writers
