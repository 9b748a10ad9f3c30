#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TableFile.h"

namespace tabulon {

// Where a table that cannot be read in place (decompressed, or taken out of
// an archive) is put while it is open: tabulon/ in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache). Every name there begins with the id of the
// process that made it, so what a process that ended without cleaning up
// left there is removed by the next one to use the folder.
std::optional<std::string> ScratchFolderPath();

// Whether the file system of the scratch folder has room for bytes more.
bool ScratchHasRoomFor(std::uint64_t bytes);

// A new file in the scratch folder, open for reading and writing, whose name
// is gone as soon as it is made: it goes when its last descriptor closes,
// also when the process dies. Not open when it could not be made.
TableFile CreateScratchFile();

// A new folder in the scratch folder for files that must be found by name,
// removed with everything in it when this goes.
class ScratchFolder {
public:
    static std::optional<ScratchFolder> Create();
    ~ScratchFolder();
    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ScratchFolder(const ScratchFolder&) = delete;

    // Ends in '/'.
    const std::string& Path() const { return m_path; }

private:
    explicit ScratchFolder(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
};

}  // namespace tabulon
