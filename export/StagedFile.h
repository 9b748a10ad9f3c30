#pragma once

#include <string>

namespace tabulon::writers {

struct StagedSlot;

// An export's output, written first to a hidden temporary file in the target's
// folder and moved onto the target only by Commit, so a failed export leaves an
// earlier target as it was and nothing of its own behind; nor does an export
// ended by SIGINT, SIGTERM or SIGHUP, whose handlers (installed with the first
// staged file, where the signal's action is the default one) remove every
// temporary file before the process ends by the signal as it would have.
class StagedFile {
public:
    // Creates the temporary file; IsOpen tells whether that worked. A target
    // that is a folder, or names no file, cannot be created.
    explicit StagedFile(const std::string& targetPath);
    // Removes the temporary file unless it was committed.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }
    int Descriptor() const { return m_descriptor; }
    const std::string& TemporaryPath() const { return m_temporaryPath; }
    const std::string& Folder() const { return m_folder; }
    const std::string& TargetPath() const { return m_targetPath; }

    // Flushes the file to disk, gives it the permissions of a newly created
    // file (0666 less the umask; the temporary file was private) and renames it
    // onto the target, replacing any file there. False if any step failed.
    bool Commit();

private:
    std::string m_targetPath;
    std::string m_folder;
    std::string m_temporaryPath;
    int m_descriptor = -1;
    bool m_committed = false;
    StagedSlot* m_registered = nullptr;  // where the signal handlers find the temporary file
};

}  // namespace tabulon::writers
