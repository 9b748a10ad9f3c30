#include "StagedFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace tabulon::writers {

struct StagedSlot {
    std::atomic<int> state{0};  // free, being written, ready
    char path[PATH_MAX];
};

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

// The temporary files of the exports running, for the signal handlers. A
// handler may run on any thread at any moment, so the registry is fixed
// storage that it only reads: a slot holds a path while it is marked ready.
// A path is registered once its file exists and forgotten once it is gone,
// so a handler never removes a name the export does not own.
constexpr std::size_t kStagedSlots = 16;
StagedSlot g_staged[kStagedSlots];
constexpr int kFree = 0, kWriting = 1, kReady = 2;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveStagedFilesAndDie(int signal) {
    for (StagedSlot& slot : g_staged) {
        if (slot.state.load() == kReady) {
            unlink(slot.path);
        }
    }
    // The handler was reset to the default action on entry; the signal raised
    // again ends the process once the handler returns, as it would have.
    raise(signal);
}

// Only where a signal has the default action: one ignored (nohup) or handled
// by the program stays so.
void InstallSignalCleanup() {
    static const bool installed = [] {
        for (const int signal : kCleanedSignals) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO)) {
                continue;
            }
            struct sigaction cleanup {};
            cleanup.sa_handler = RemoveStagedFilesAndDie;
            cleanup.sa_flags = SA_RESETHAND;
            sigemptyset(&cleanup.sa_mask);
            for (const int other : kCleanedSignals) {
                sigaddset(&cleanup.sa_mask, other);
            }
            sigaction(signal, &cleanup, nullptr);
        }
        return true;
    }();
    (void)installed;
}

// The slot path is registered in; none when every slot is taken or the path
// is too long, and the file is then only removed on the ordinary ways out.
StagedSlot* RegisterStaged(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return nullptr;
    }
    InstallSignalCleanup();
    for (StagedSlot& slot : g_staged) {
        int expected = kFree;
        if (slot.state.compare_exchange_strong(expected, kWriting)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(kReady);
            return &slot;
        }
    }
    return nullptr;
}

void ForgetStaged(StagedSlot* slot) {
    if (slot) {
        slot->state.store(kFree);
    }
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
        m_registered = RegisterStaged(m_temporaryPath);
    }
}

StagedFile::~StagedFile() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
    if (!m_temporaryPath.empty() && !m_committed) {
        unlink(m_temporaryPath.c_str());
    }
    ForgetStaged(m_registered);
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
    ForgetStaged(m_registered);
    m_registered = nullptr;
    return true;
}

}  // namespace tabulon::writers
