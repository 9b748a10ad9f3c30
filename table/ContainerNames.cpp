/*
 * Finds the database container a table belongs to and takes the table's and its fields' long names
 * from it. Of reads the table's backlink and goes to Backlinked where there is one, to
 * ListingInFolder where there is none; both get their containers from ContainerAt. What was read
 * and which containers a folder holds are kept as long as the object lives, failures included, so
 * a later change on disk goes unseen. A failure leaves names empty, mostly with a notice, and
 * stops nothing.
 */
#include "ContainerNames.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "FigureText.h"
#include "FileNames.h"
#include "Table.h"

namespace tabulon {

namespace {


// The path a Visual FoxPro table keeps of its container, its parts separated
// by '/'; empty for a free table and for the other formats, which keep none.
std::string BacklinkOf(const Table& table) {
    const std::optional<std::int64_t> terminator = table.Structure().terminatorAt;
    if (table.Format() != TableFormat::VisualFoxPro || !terminator) {
        return {};
    }
    // One byte longer than the longest path and zeroed, so that strlen below finds an end even
    // when the path fills its whole space.
    char bytes[std::size_t(kContainerPathBytes) + 1] = {};
    // The full reading takes the header length as unsigned.
    const std::int64_t headerLength = static_cast<std::uint16_t>(table.Header().headerLength);
    // What the header has left after the terminator: a terminator at 96 in a header of 360 bytes
    // leaves 263. A header that ends at its terminator leaves 0, and the clamp keeps a negative
    // room from becoming a huge size.
    const std::int64_t room = headerLength - (*terminator + 1);
    const auto size = static_cast<std::size_t>(
        std::clamp<std::int64_t>(room, 0, kContainerPathBytes));
    ReadAt(table.Descriptor(), bytes, size, *terminator + 1);
    std::string backlink(bytes, std::strlen(bytes));
    // A backlink of nothing but spaces becomes empty here, and so counts as none.
    while (!backlink.empty() && backlink.back() == ' ') {
        backlink.pop_back();
    }
    std::replace(backlink.begin(), backlink.end(), '\\', '/');
    return backlink;
}

}  // namespace

LongNames ContainerNames::Of(const std::string& tablePath) {
    // A compressed table or one inside an archive belongs to no database
    // container, and naming it must not copy it.
    if (Table::ReadFromCopy(tablePath)) {
        return {};
    }
    Result<Table> table = Table::Open(tablePath);
    if (!table) {
        return {};
    }
    const std::string backlink = BacklinkOf(*table);
    const DatabaseContainer* container =
        backlink.empty() ? ListingInFolder(tablePath) : Backlinked(tablePath, backlink);
    if (!container) {
        return {};
    }
    const ContainerTable* listed = container->TableOfFile(tablePath);
    if (!listed) {
        m_notices.push_back({tablePath, "its database container " + container->Path() +
                                            " does not list it; it keeps the names of its file"});
        return {};
    }
    LongNames names;
    names.table = listed->name;
    std::size_t shown = 0;
    for (const Column& column : table->Columns()) {
        shown += !column.hidden;
    }
    // The names are matched to the shown fields by position alone, so with one too many or too few
    // they could land on the wrong fields. The table's own name does not depend on this and stays.
    if (listed->fields.size() == shown) {
        names.fields = listed->fields;
    } else {
        m_notices.push_back({tablePath, "its database container " + container->Path() + " lists " +
                                            Counted(std::int64_t(listed->fields.size()), "field", "fields") +
                                            " of it, where it has " + std::to_string(shown) +
                                            "; its fields keep their own names"});
    }
    return names;
}

ContainerNames::Reading& ContainerNames::ContainerAt(const std::string& path) {
    // The entry is made before the reading, so a failed attempt is remembered too. A map does not
    // move its entries, so references and container pointers handed out earlier stay good as
    // others are added.
    const auto [at, first] = m_containers.try_emplace(path);
    Reading& reading = at->second;
    if (first) {
        // A DATASUS .dbc is no container, and is not decompressed to find so.
        if (Table::ReadFromCopy(path)) {
            reading.why = "it is not a Visual FoxPro table";
            return reading;
        }
        Result<Table> table = Table::Open(path);
        if (!table) {
            reading.why = "it does not open";
        } else if (table->Format() != TableFormat::VisualFoxPro) {
            reading.why = "it is not a Visual FoxPro table";
        } else {
            // Set before the reading, so that ListingInFolder can tell a container that failed to
            // read, which deserves a notice, from a file of another kind.
            reading.visualFoxPro = true;
            reading.container = DatabaseContainer::Read(*table, reading.why);
        }
    }
    return reading;
}

void ContainerNames::NoticeUnread(const std::string& path, Reading& reading) {
    if (!reading.noticed) {
        reading.noticed = true;
        m_notices.push_back({path, "not read as a database container (" + reading.why +
                                       "); its tables keep the names of their files"});
    }
}

const DatabaseContainer* ContainerNames::Backlinked(const std::string& tablePath,
                                                    const std::string& backlink) {
    // The backlink must not be empty, which Of sees to. One that begins with '/' is looked up from
    // the root, not from the table's folder.
    const bool absolute = backlink.front() == '/';
    const std::optional<std::string> path =
        FindInAnyCase(absolute ? "/" : FolderOf(tablePath), backlink);
    if (!path) {
        m_notices.push_back({tablePath, "its database container " + backlink +
                                            " is not there; it keeps the names of its file"});
        return nullptr;
    }
    Reading& reading = ContainerAt(*path);
    if (!reading.container) {
        NoticeUnread(*path, reading);
        return nullptr;
    }
    return &*reading.container;
}

const DatabaseContainer* ContainerNames::ListingInFolder(const std::string& tablePath) {
    const std::string folder = FolderOf(tablePath);
    const auto [at, first] = m_folderContainers.try_emplace(folder);
    std::vector<std::string>& containers = at->second;
    if (first) {
        // A folder that cannot be opened keeps an empty list and is not tried again.
        if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                if (HasExtension(entry->d_name, ".dbc")) {
                    containers.push_back(folder + entry->d_name);
                }
            }
            closedir(dir);
        }
        // readdir gives no fixed order. Sorting makes the same container win each time where two
        // list the same table.
        std::sort(containers.begin(), containers.end());
    }
    for (const std::string& path : containers) {
        Reading& reading = ContainerAt(path);
        if (reading.container) {
            if (reading.container->TableOfFile(tablePath)) {
                return &*reading.container;
            }
        } else if (reading.visualFoxPro) {
            NoticeUnread(path, reading);
        }
    }
    return nullptr;
}

}  // namespace tabulon
