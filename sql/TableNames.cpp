/*
 * Turns tables named by hand and a list of paths into the SQL tables, each with its name, path and
 * field names. The named ones go in first; each path is then taken as an archive, a single file or
 * a folder, and what it gives passes through one helper that leaves out files already named. One
 * ContainerNames serves all lookups, so its notices are taken after the last of them, and name
 * clashes are sought in the finished list.
 */
#include "TableNames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ColumnNames.h"
#include "table/ArchiveTable.h"
#include "table/FileNames.h"

namespace tabulon::sql {

namespace fs = std::filesystem;

TableNaming NameTables(const std::vector<NamedTable>& named, const std::vector<std::string>& paths) {
    TableNaming naming{named, {}, {}, {}};
    ContainerNames containers;
    for (NamedTable& given : naming.tables) {
        given.fieldNames = containers.Of(given.path).fields;
    }
    auto add = [&](const fs::path& table) {
        for (const NamedTable& given : named) {
            std::error_code differs;
            // With an error code this gives false instead of throwing where a path cannot be
            // looked up, and the table is then added. The tables of the paths are not compared
            // with each other: a file reached twice is listed twice and ends as a collision.
            if (fs::equivalent(given.path, table, differs)) {
                return;
            }
        }
        LongNames names = containers.Of(table.string());
        naming.tables.push_back({names.table.empty() ? table.stem().string() : names.table,
                                 table.string(), std::move(names.fields)});
    };
    for (const std::string& path : paths) {
        // An archive named alone is a folder of the tables inside it.
        if (const std::optional<ArchivePath> archive = SplitArchivePath(path);
            archive && archive->member.empty()) {
            if (const Result<std::vector<std::string>> inside = TablesInArchive(path)) {
                for (const std::string& member : *inside) {
                    add(path + "/" + member);
                }
            } else {
                naming.unreadable.push_back(path);
            }
            continue;
        }
        std::error_code failed;
        if (!fs::is_directory(path, failed)) {
            add(path);
            continue;
        }
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path, failed)) {
            std::error_code notFile;
            if (HasExtension(entry.path().string(), ".dbf") && !entry.is_directory(notFile)) {
                found.push_back(entry.path());
            }
        }
        // A folder that cannot be opened sets the error and gives no entries.
        if (failed) {
            naming.unreadable.push_back(path);
            continue;
        }
        // The file system lists entries in no promised order.
        std::sort(found.begin(), found.end());
        for (const fs::path& table : found) {
            add(table);
        }
    }
    naming.notices = containers.Notices();
    for (std::size_t i = 0; i < naming.tables.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (SameName(naming.tables[i].name, naming.tables[j].name)) {
                naming.collisions.push_back("tables " + naming.tables[j].path + " and " +
                                            naming.tables[i].path + " are both named \"" +
                                            naming.tables[j].name +
                                            "\" in SQL; name one with --table NAME=PATH");
                // One message a table: three of one name give two, both against the first.
                break;
            }
        }
    }
    return naming;
}

}  // namespace tabulon::sql
