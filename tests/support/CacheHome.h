#pragma once

#include <cstdlib>
#include <string>

#include "FolderEntries.h"
#include "TempFolder.h"

namespace tabulon::test {

// A cache folder of the test's own for its scope ($XDG_CACHE_HOME), so that
// the copies a table is read from are watched there and kept from the user's.
class CacheHome {
public:
    CacheHome() { setenv("XDG_CACHE_HOME", m_folder.path().c_str(), 1); }
    ~CacheHome() { unsetenv("XDG_CACHE_HOME"); }
    CacheHome(const CacheHome&) = delete;
    CacheHome& operator=(const CacheHome&) = delete;

    const std::string& Path() const { return m_folder.path(); }
    // Where the scratch copies go.
    std::string Scratch() const { return m_folder.path() + "/tabulon"; }

private:
    TempFolder m_folder;
};

}  // namespace tabulon::test
