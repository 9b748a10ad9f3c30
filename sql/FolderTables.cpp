#include "FolderTables.h"

#include "table/CodePageOfTexts.h"
#include "table/Table.h"
#include "table/TableError.h"

namespace tabulon::sql {

FolderTables AddFolderTables(SqlConnection& connection, const std::string& folder) {
    const TableNaming naming = NameTables({}, {folder});
    FolderTables added;
    for (const std::string& unreadable : naming.unreadable) {
        added.problems.push_back(unreadable + ": the folder could not be read");
    }
    // Of two names SQL cannot tell apart, the first is added and SQLite
    // refuses the other, as the collision says.
    added.problems.insert(added.problems.end(), naming.collisions.begin(),
                          naming.collisions.end());
    for (const NamedTable& named : naming.tables) {
        Result<Table> opened = Table::Open(named.path);
        if (!opened) {
            added.problems.push_back(named.path + ": " +
                                     TableErrorMessage(opened.Error(), named.path));
            continue;
        }
        // Texts in the page the browse window shows them in.
        const CodePageInfo& codePage = *ReadCodePageOfTexts(*opened).Confident().info;
        if (const auto refused = connection.AddTable(named.name, std::move(*opened), false,
                                                     &codePage, named.fieldNames)) {
            added.problems.push_back(named.path + ": " + refused->message);
        } else {
            added.tables.push_back(named);
        }
    }
    return added;
}

}  // namespace tabulon::sql
