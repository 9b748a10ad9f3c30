#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Progress.h"
#include "Result.h"
#include "ScratchFiles.h"

namespace tabulon {

// A path that leads into a .zip archive as into a folder
// (data.zip/tables/people.dbf): the archive's file and the name of the file
// inside it; an empty name where the path names the archive itself.
struct ArchivePath {
    std::string archive;
    std::string member;
};

// None where the path leads to a file outside any archive, or to nothing
// that is in one.
std::optional<ArchivePath> SplitArchivePath(const std::string& path);

// The names of the tables an archive holds (.dbf and .dbc files), in the
// archive's order.
Result<std::vector<std::string>> TablesInArchive(const std::string& archive);

// The table the path names, and the files that go with it (its memo file and
// .cpg, of the same name in any letter case, in the same folder of the
// archive), copied into folder; an archive named alone gives its only table.
// The path of the table's copy. progress is told the bytes copied.
Result<std::string> ExtractArchiveTable(const ArchivePath& path, const ScratchFolder& folder,
                                        const Progress& progress);

}  // namespace tabulon
