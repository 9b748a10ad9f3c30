// The long names a Visual FoxPro database container gives its tables and
// their fields, as sql names its tables and columns, and the files' names
// where a container cannot give them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CliRun.h"
#include "ContainerBuilder.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// A Visual FoxPro table of fields, its backlink naming container ("" for none).
std::string FoxTable(const std::vector<std::pair<std::string, char>>& fields,
                     const std::string& container,
                     const std::vector<std::vector<std::string>>& rows = {}) {
    // The version byte and the backlink are set before the fields and rows, and a default of no
    // rows serves tests that look at the schema alone.
    TableBuilder builder;
    builder.version(0x30).backlink(container);
    for (const auto& [name, type] : fields) {
        // A character field is 10 wide and any other 3, enough for the rows used here, such as
        // "Lovelace" and "7".
        builder.field(name, type, type == 'C' ? 10 : 3);
    }
    for (const auto& row : rows) {
        builder.row(row);
    }
    return builder.bytes();
}

// A shop's container, Shop.DBC, and its tables: orders.dbf names it in other
// letter case, cust.dbf names none but lies beside it, and the container
// lists lines.dbf with fewer fields than it has; free.dbf is no table of it.
class SqlContainerTest : public ::testing::Test {
protected:
    // The tables on disk hold field names of at most ten characters, so CUSTOMER_I must be matched
    // to customer_id by its place in the container's list, not by its spelling. Every test of this
    // fixture gets these files afresh and may ask for the folder or for single files.
    void SetUp() override {
        ContainerBuilder shop;
        shop.table("Customer Orders", "orders.dbf", {"order_id", "customer_id", "order_date"});
        // "Name" and "name" differ in letter case alone, which SQL does not tell apart, so the
        // second has to come out as name_2. The file is listed as CUST.DBF but written as
        // cust.dbf.
        shop.table("Customers", "CUST.DBF", {"customer_id", "Name", "name"});
        shop.table("Lines", "lines.dbf", {"order_id"});
        m_container = m_folder.write("Shop.DBC", shop.dbc());
        m_folder.write("Shop.DCT", shop.dct());
        m_orders = m_folder.write(
            "orders.dbf", FoxTable({{"ORDER_ID", 'N'}, {"CUSTOMER_I", 'N'}, {"ORDER_DATE", 'C'}},
                                   "shop.dbc", {{"1", "7", "2024"}, {"2", "7", "2025"}}));
        m_folder.write("cust.dbf", FoxTable({{"CUSTOMER_I", 'N'}, {"NAME", 'C'}, {"NAME2", 'C'}},
                                            "", {{"7", "Ada", "Lovelace"}}));
        // The second field, QTY, is the one the container does not list. The path is kept because
        // the notice about this table names it.
        m_lines =
            m_folder.write("lines.dbf", FoxTable({{"ORDER_ID", 'N'}, {"QTY", 'N'}}, "shop.dbc"));
        m_folder.write("free.dbf", TableBuilder().field("A", 'C', 1).bytes());
    }

    // The folder must outlive the paths below, which are compared letter for letter with the paths
    // in the command's messages.
    TempFolder m_folder;
    std::string m_container, m_orders, m_lines;
};

// The statements are expected in the order of the files, cust, free, lines and orders, not in that
// of the SQL names. Each table also ends in the hidden column _recno.
TEST_F(SqlContainerTest, TablesAndColumnsTakeTheContainersLongNames) {
    const CliResult schema = RunCli({"sql", "--schema", m_folder.path()});
    EXPECT_EQ(schema.status, 0);
    EXPECT_EQ(schema.out,
              "CREATE TABLE \"Customers\"(\"customer_id\" INTEGER, \"Name\" TEXT, \"name_2\" TEXT, "
              "\"_recno\" INTEGER HIDDEN);\n"
              "CREATE TABLE \"free\"(\"A\" TEXT, \"_recno\" INTEGER HIDDEN);\n"
              "CREATE TABLE \"Lines\"(\"ORDER_ID\" INTEGER, \"QTY\" INTEGER, \"_recno\" INTEGER "
              "HIDDEN);\n"
              "CREATE TABLE \"Customer Orders\"(\"order_id\" INTEGER, \"customer_id\" INTEGER, "
              "\"order_date\" TEXT, \"_recno\" INTEGER HIDDEN);\n");
    // A wrong field count costs the table its long field names only: it is still called "Lines",
    // but shows ORDER_ID and QTY. As the whole error text is compared, this also proves that
    // cust.dbf and free.dbf cause no notice.
    EXPECT_EQ(schema.err,
              "tabulon-cli: " + m_lines + ": its database container " + m_container +
                  " lists 1 field of it, where it has 2; its fields keep their own names\n");

    // USING (customer_id) works only if both tables took the long name, for both files say
    // CUSTOMER_I. Orders 1 and 2 both belong to customer 7, so the join gives Ada a count of 2.
    // The CSV begins with the UTF-8 byte order mark.
    const CliResult query = RunCli({"sql",
                                    "SELECT c.Name, COUNT(*) FROM \"Customer Orders\" o "
                                    "JOIN Customers c USING (customer_id) GROUP BY c.Name",
                                    m_folder.path(), "--format", "csv"});
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out,
              "\xEF\xBB\xBF"
              "Name,COUNT(*)\r\nAda,2\r\n");
}

// The same file is given by --table and as an operand, and one statement comes out, so the option
// names the table and does not add a second one. Its container is found through the backlink,
// though only the table is on the command line, and the field count of lines.dbf goes unmentioned
// because that table is not asked for.
TEST_F(SqlContainerTest, ATableNamedAsGivenKeepsThatNameAndTakesTheLongFieldNames) {
    const CliResult schema = RunCli({"sql", "--schema", "--table", "o=" + m_orders, m_orders});
    EXPECT_EQ(schema.status, 0) << schema.err;
    EXPECT_EQ(schema.out,
              "CREATE TABLE \"o\"(\"order_id\" INTEGER, \"customer_id\" INTEGER, "
              "\"order_date\" TEXT, \"_recno\" INTEGER HIDDEN);\n");
    EXPECT_EQ(schema.err, "");
}

// A second container in another folder gives its table the same name in lower case. The clash must
// be found without regard to letter case, and it ends the command with status 1, unlike the
// notices, which let it run on. The message spells the name as the first table has it.
TEST_F(SqlContainerTest, LongNamesThatCollideAreToldAsFileNamesAre) {
    TempFolder other;
    ContainerBuilder branch;
    branch.table("customer orders", "old.dbf", {"A"});
    other.write("branch.dbc", branch.dbc());
    other.write("branch.dct", branch.dct());
    const std::string old = other.write("old.dbf", FoxTable({{"A", 'C'}}, "branch.dbc"));
    const CliResult result = RunCli({"sql", "--schema", m_orders, old});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tabulon-cli: sql: tables " + m_orders + " and " + old +
                              " are both named \"Customer Orders\" in SQL; name one with --table "
                              "NAME=PATH\n");
}

TEST_F(SqlContainerTest, TheContainerIsReadAsATableWithItsMemos) {
    const CliResult records = RunCli({"records", m_container, "--format", "csv"});
    EXPECT_EQ(records.status, 0);
    EXPECT_EQ(records.err, "");
    // Finding one long name is enough here; the layout of the container's own records is left
    // open.
    EXPECT_NE(records.out.find("Customer Orders"), std::string::npos);
    // What check finds would be on standard output, so that text is shown if the status is wrong
    // and must be empty for a sound container.
    const CliResult check = RunCli({"check", m_container});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "");
}

// Visual FoxPro keeps paths with backslashes, from the table's folder to the
// container's and back, in whatever letter case they were typed.
TEST(SqlContainerPathTest, ABacklinkAndATablesFileLeadAcrossFolders) {
    // Each path starts from the folder of the file that holds it: from db, ..\Tables\ITEMS.DBF
    // leads to tables/items.dbf, and from tables, ..\DB\Shop.DBC leads back to db/shop.dbc. Folder
    // and file names both differ in letter case from those on disk.
    TempFolder root;
    ContainerBuilder shop;
    shop.table("Stock Items", "..\\Tables\\ITEMS.DBF", {"item_number"});
    // Both folders are made before the files that go into them.
    mkdir((root.path() + "/db").c_str(), 0700);
    mkdir((root.path() + "/tables").c_str(), 0700);
    root.write("db/shop.dbc", shop.dbc());
    root.write("db/shop.dct", shop.dct());
    // ITEM_NUMBE is item_number cut to ten characters, so the long column name in the schema can
    // have come only from the container.
    const std::string items =
        root.write("tables/items.dbf", FoxTable({{"ITEM_NUMBE", 'N'}}, "..\\DB\\Shop.DBC"));
    const CliResult schema = RunCli({"sql", "--schema", items});
    EXPECT_EQ(schema.status, 0);
    EXPECT_EQ(schema.err, "");
    EXPECT_EQ(
        schema.out,
        "CREATE TABLE \"Stock Items\"(\"item_number\" INTEGER, \"_recno\" INTEGER HIDDEN);\n");
}

// Where a container cannot give a table its names, the table keeps its
// file's and the command says why, once for each container or table, and
// runs on.
TEST(SqlContainerFallbackTest, AContainerThatCannotGiveTheNamesLeavesTheFilesNames) {
    // This container lists both tables properly. It is used in the case without a memo file, where
    // its long names must not appear.
    ContainerBuilder listing;
    listing.table("Long A", "a.dbf", {"long_x"}).table("Long B", "b.dbf", {"long_y"});
    const std::string tableA = FoxTable({{"X", 'N'}}, "db.dbc");
    const std::string tableB = FoxTable({{"Y", 'N'}}, "db.dbc");
    // Every case below must give this same schema, with the names a and b from the files and X and
    // Y from their fields.
    const std::string schema =
        "CREATE TABLE \"a\"(\"X\" INTEGER, \"_recno\" INTEGER HIDDEN);\n"
        "CREATE TABLE \"b\"(\"Y\" INTEGER, \"_recno\" INTEGER HIDDEN);\n";
    // A container that is absent or does not list the tables is told once for each table, while
    // one that cannot be read is told once for both. In that case the file is DB.DBC and the
    // backlink says db.dbc: it is still found, and the notice spells it as on disk.
    const struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string notices;  // FOLDER for the folder
    } cases[] = {
        {"no container",
         {{"a.dbf", tableA}, {"b.dbf", tableB}},
         "tabulon-cli: FOLDER/a.dbf: its database container db.dbc is not there; it keeps the "
         "names of its file\n"
         "tabulon-cli: FOLDER/b.dbf: its database container db.dbc is not there; it keeps the "
         "names of its file\n"},
        {"no memo file",
         {{"a.dbf", tableA}, {"b.dbf", tableB}, {"DB.DBC", listing.dbc()}},
         "tabulon-cli: FOLDER/DB.DBC: not read as a database container (its memo file DB.dct is "
         "not beside it); its tables keep the names of their files\n"},
        {"not listed",
         {{"a.dbf", tableA},
          {"b.dbf", tableB},
          {"db.dbc", ContainerBuilder().dbc()},
          {"db.dct", ContainerBuilder().dct()}},
         "tabulon-cli: FOLDER/a.dbf: its database container FOLDER/db.dbc does not list it; it "
         "keeps the names of its file\n"
         "tabulon-cli: FOLDER/b.dbf: its database container FOLDER/db.dbc does not list it; it "
         "keeps the names of its file\n"},
        // Beside tables that name no container, a .dbc that is no Visual
        // FoxPro table is some other file.
        {"other .dbc",
         {{"a.dbf", FoxTable({{"X", 'N'}}, "")},
          {"b.dbf", FoxTable({{"Y", 'N'}}, "")},
          {"data.dbc", TableBuilder().field("OBJECTID", 'N', 3).bytes()}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (const auto& [name, bytes] : c.files) {
            folder.write(name, bytes);
        }
        const CliResult result = RunCli({"sql", "--schema", folder.path()});
        // The notices do not change the exit status, since the schema was still printed.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, schema);
        std::string notices = c.notices;
        // Each pass searches from the start again and replaces the six letters of FOLDER, so the
        // loop ends only because the folder's real path does not contain that word.
        for (std::size_t at; (at = notices.find("FOLDER")) != std::string::npos;) {
            notices.replace(at, 6, folder.path());
        }
        EXPECT_EQ(result.err, notices);
    }
}

}  // namespace
}  // namespace tabulon
