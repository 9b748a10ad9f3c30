#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Result.h"
#include "Table.h"

namespace tabulon {

// The table a command reads: a path, opened when the command comes to its
// open step, or a table the same command opened earlier (to learn its code
// page before a dialog, say), whose failure is not yet reported.
class TableSource {
public:
    TableSource(std::string path) : m_path(std::move(path)) {}
    TableSource(const char* path) : m_path(path) {}
    TableSource(std::string path, Result<ClassicTable> opened)
        : m_path(std::move(path)), m_opened(std::move(opened)) {}

    const std::string& Path() const { return m_path; }

    // The open step: the file opened now, or the table opened earlier.
    Result<ClassicTable> Open() && {
        return m_opened ? std::move(*m_opened) : ClassicTable::OpenFile(m_path);
    }

private:
    std::string m_path;
    std::optional<Result<ClassicTable>> m_opened;
};

}  // namespace tabulon
