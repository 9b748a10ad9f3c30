#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DatabaseContainer.h"

namespace tabulon {

// The long names a database container gives a table.
struct LongNames {
    // In UTF-8; empty where the table keeps the name of its file.
    std::string table;
    // In UTF-8, one for each shown field, in their order; empty where the
    // fields keep their own names.
    std::vector<std::string> fields;
};

// Why the names of a file stand where a container's were looked for: the
// file it concerns (a table or a container) and what was amiss.
struct NamingNotice {
    std::string path;
    std::string reason;
};

// The Visual FoxPro database container each table belongs to, and the long
// names it gives it. A table belongs to the container its backlink names (the
// 263 bytes after its field descriptors: a path from the table's folder,
// found in any letter case) or, where that is empty, to a container in its
// folder that lists it. Each container is read once, however many tables ask.
class ContainerNames {
public:
    // The long names of the table at path; none where it belongs to no
    // container, or its container cannot give them.
    LongNames Of(const std::string& tablePath);

    // Where a table named a container, or a folder held one, that could not
    // give its names, one notice each.
    const std::vector<NamingNotice>& Notices() const { return m_notices; }

private:
    struct Reading {
        std::optional<DatabaseContainer> container;
        std::string why;  // where it could not be read
        bool visualFoxPro = false;
        bool noticed = false;
    };

    // The container at path, read the first time it is asked for.
    Reading& ContainerAt(const std::string& path);
    // The container the table's backlink names; none (with a notice) where
    // it gives no names.
    const DatabaseContainer* Backlinked(const std::string& tablePath, const std::string& backlink);
    // The container of the table's folder that lists it. A .dbc there that
    // is no Visual FoxPro table is some other file, so passed over unsaid.
    const DatabaseContainer* ListingInFolder(const std::string& tablePath);
    // That reading could not give names, said once for the container.
    void NoticeUnread(const std::string& path, Reading& reading);

    std::map<std::string, Reading> m_containers;
    std::map<std::string, std::vector<std::string>> m_folderContainers;
    std::vector<NamingNotice> m_notices;
};

}  // namespace tabulon
