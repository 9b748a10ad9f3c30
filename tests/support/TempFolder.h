#pragma once

#include <string>

namespace tabulon::test {

// A fresh folder for one test's files, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    // One in parent, rather than in the temporary folder.
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Writes bytes into a file of the folder and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

std::string ReadFileBytes(const std::string& path);

}  // namespace tabulon::test
