// A database container read by the engine as the Visual FoxPro table it is:
// its tables, their files and their fields' long names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ContainerBuilder.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/DatabaseContainer.h"
#include "table/Table.h"

namespace tabulon {
namespace {

using namespace test;
using Names = std::vector<std::string>;

// An unopened table is reported as a test failure here, because the nullopt alone would look like
// Read's refusal, and why would stay as it was. The Table ends with this function, so the
// container is used without it afterwards.
std::optional<DatabaseContainer> ReadContainer(const std::string& path, std::string& why) {
    Result<Table> table = Table::Open(path);
    if (!table) {
        ADD_FAILURE() << path << " does not open";
        return std::nullopt;
    }
    return DatabaseContainer::Read(*table, why);
}

TEST(DatabaseContainerTest, GivesItsTablesAndTheirFieldsInTheOrderOfTheirObjectIds) {
    // Each object takes its id, its parent's id, its type and its name, then a table's file and,
    // for the dropped field, true for removed. A field belongs to the table whose id is its
    // parent: 8 to 12 have parent 7.
    ContainerBuilder builder;
    // Fields written out of their order, one removed, an index among them,
    // and a table named in the container's code page (Windows-1252).
    builder
        .object(7, 1, "Table",
                "Bestellungen Gr\xF6\xDF"
                "e",
                "orders.dbf")
        .object(9, 7, "Field", "order_date")
        .object(8, 7, "Field", "order_id")
        .object(10, 7, "Field", "dropped_field", "", true)
        .object(11, 7, "Index", "order_id")
        .object(12, 7, "Field", "customer_id")
        .object(2, 1, "Table", "All Customers", "data\\CUSTOMERS.DBF")
        .object(3, 2, "Field", "customer_id")
        .object(4, 2, "Field", "customer_name")
        .object(5, 1, "Table", "Without a file")
        .table("Notes", "notes.dbf", {});
    TempFolder folder;
    const std::string path = folder.write("db.dbc", builder.dbc());
    folder.write("db.dct", builder.dct());
    // Its tables' files, each found from the container's folder in any
    // letter case; notes.dbf is not there.
    const std::string table = TableBuilder().version(0x30).field("A", 'C', 1).backlink().bytes();
    const std::string orders = folder.write("orders.dbf", table);
    // The container says data\CUSTOMERS.DBF while the disk has Data/customers.dbf. On a file
    // system that tells letter case apart, only a search that ignores case finds it.
    mkdir((folder.path() + "/Data").c_str(), 0700);
    const std::string customers = folder.write("Data/customers.dbf", table);
    const std::string other = folder.write("other.dbf", table);
    std::string why;
    const std::optional<DatabaseContainer> container = ReadContainer(path, why);
    ASSERT_TRUE(container) << why;

    std::vector<std::tuple<std::int32_t, std::string, std::string, Names>> tables;
    // Gathered as tuples so that one comparison covers the order of the tables as well as their
    // contents.
    for (const ContainerTable& listed : container->Tables()) {
        tables.emplace_back(listed.objectId, listed.name, listed.file, listed.fields);
    }
    // Tables come by id, 2, 5, 7, 13, not as written. Table 7 keeps fields 8, 9 and 12, without
    // the removed 10 and the index 11. The file's backslash becomes a slash but its letter case
    // stays, and the name arrives in UTF-8. Notes has 13, the id after the highest one given by
    // hand.
    EXPECT_EQ(tables,
              (std::vector<std::tuple<std::int32_t, std::string, std::string, Names>>{
                  {2, "All Customers", "data/CUSTOMERS.DBF", {"customer_id", "customer_name"}},
                  {5, "Without a file", "", {}},
                  {7,
                   "Bestellungen Gr\xC3\xB6\xC3\x9F"
                   "e",
                   "orders.dbf",
                   {"order_id", "order_date", "customer_id"}},
                  {13, "Notes", "notes.dbf", {}},
              }));

    // Asserted first, since the next line dereferences the result.
    ASSERT_TRUE(container->TableOfFile(orders));
    EXPECT_EQ(container->TableOfFile(orders)->objectId, 7);
    ASSERT_TRUE(container->TableOfFile(customers));
    EXPECT_EQ(container->TableOfFile(customers)->objectId, 2);
    // This file is in the folder, but no table of the container names it.
    EXPECT_FALSE(container->TableOfFile(other));
    // The reverse case: the container lists notes.dbf, but there is no such file to match.
    EXPECT_FALSE(container->TableOfFile(folder.path() + "/notes.dbf"));
}

TEST(DatabaseContainerTest, SaysWhyATableIsNoContainer) {
    ContainerBuilder builder;
    builder.table("Orders", "orders.dbf", {"order_id"});
    // Has the other four fields with their proper types, so the missing PROPERTY is the one thing
    // left to complain about.
    const std::string withoutProperty = TableBuilder()
                                            .version(0x30)
                                            .backlink()
                                            .field("OBJECTID", 'I', 4)
                                            .field("PARENTID", 'I', 4)
                                            .field("OBJECTTYPE", 'C', 10)
                                            .field("OBJECTNAME", 'C', 128)
                                            .bytes();
    // The right name with the wrong type: N holds digits as text, where a container's ids are
    // binary integers of type I.
    const std::string numberedIds =
        TableBuilder().version(0x30).backlink().field("OBJECTID", 'N', 4).bytes();
    // The numbered ids also have no memo file beside them, yet the field is what gets reported. In
    // the last case the memo file is cut to its first 512 bytes, so it exists but lacks the block
    // that record 1 points to.
    const struct Case {
        const char* name;
        std::string dbc;
        std::string dct;  // none where empty
        std::string why;
    } cases[] = {
        {"no memo file", builder.dbc(), "", "its memo file db.dct is not beside it"},
        {"no properties", withoutProperty, builder.dct(), "it has no PROPERTY field of type M"},
        {"numbered ids", numberedIds, "", "it has no OBJECTID field of type I"},
        {"a property unreadable", builder.dbc(), builder.dct().substr(0, 512),
         "record 1, PROPERTY: the memo file has no such block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, or the db.dct of one would still lie beside the next one's
        // table.
        TempFolder folder;
        const std::string path = folder.write("db.dbc", c.dbc);
        if (!c.dct.empty()) {
            folder.write("db.dct", c.dct);
        }
        std::string why;
        // ReadContainer fails the test if the table doesn't open, so these must all open as plain
        // tables and be refused only as containers.
        EXPECT_FALSE(ReadContainer(path, why));
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace tabulon
