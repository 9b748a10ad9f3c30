#pragma once

#include <sys/stat.h>

#include <string>

namespace tabulon::writers {

// Whether file (as stat or fstat gave it) is the table at tablePath or a file
// its reading takes beside it: the memo file (.dbt or .fpt) or the .cpg file,
// in any letter case. Files are told apart by device and inode, so a link of
// any kind, or another spelling of the path, is found too. Every command and
// window that writes asks it first: the viewer never writes a table.
bool IsTableOrCompanion(const std::string& tablePath, const struct stat& file);

// Why such an output is refused, after the output's name.
inline constexpr const char* kOutputIsTableReason =
    "it is the table or its memo or .cpg file, which tabulon never writes";

// The same for the file at outputPath, links followed; false when there is none.
bool NamesTableOrCompanion(const std::string& tablePath, const std::string& outputPath);

}  // namespace tabulon::writers
