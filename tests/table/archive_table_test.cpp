// Tables inside .zip archives read by the full reading: through a path that
// leads through the archive, with the memo file and .cpg beside them there.

#include <gtest/gtest.h>

#include "CacheHome.h"
#include "ImplodeWriter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "ZipBuilder.h"
#include "table/ArchiveTable.h"
#include "table/Table.h"
#include "table/TableCheck.h"

namespace tabulon {
namespace {

using namespace test;

// A sample that cannot be opened reads as an empty string rather than as an error, so it shows
// only in the checks of the test using it.
std::string Sample(const std::string& name) {
    return ReadFileBytes(std::string(TABULON_SAMPLES) + "/" + name);
}

// Every record's bytes and every memo's text, as the table reads them.
std::vector<std::string> Reading(const Table& table) {
    // Both the raw record and the decoded cells are kept, so two tables compare equal only if
    // their bytes and their decoding agree. The kind before each text tells apart values of
    // different kinds with the same text.
    std::vector<std::string> reading;
    std::vector<char> buffer;
    for (std::int64_t i = 0; i < table.WholeRecordCount(); ++i) {
        // The result is used unchecked, which relies on i staying below WholeRecordCount(). The
        // record is copied into the reading before the buffer serves the next one.
        const std::string_view record = *table.RecordAt(i, buffer);
        reading.emplace_back(record);
        for (const Column& column : table.Columns()) {
            const CellValue value = DecodeField(column, record, table.Decoding());
            reading.push_back(std::to_string(int(value.kind)) + ":" + value.text);
        }
    }
    return reading;
}

// An archive of two tables with memo files in a folder, their memo files in
// other letter case, one with a .cpg, and a table at the top.
class ArchiveTableTest : public ::testing::Test {
protected:
    // The same sample bytes are laid out twice, as plain files and as archive members, so that the
    // plain table gives the expected reading. The plain files have a folder of their own because a
    // test checks that the archive's folder holds nothing but data.zip.
    void SetUp() override {
        m_plain.write("customers.dbf", Sample("customers.dbf"));
        m_plain.write("customers.dbt", Sample("customers.dbt"));
        m_plain.write("orders.dbf", Sample("orders.dbf"));
        m_plain.write("orders.fpt", Sample("orders.fpt"));
        m_plain.write("orders.cpg", "UTF-8");
        m_archive = m_folder.path() + "/data.zip";
        WriteZip(m_archive, {{"tables/customers.dbf", Sample("customers.dbf")},
                             {"tables/CUSTOMERS.DBT", Sample("customers.dbt")},
                             {"tables/orders.dbf", Sample("orders.dbf")},
                             {"tables/Orders.FPT", Sample("orders.fpt")},
                             {"tables/orders.cpg", "UTF-8"},
                             {"readme.txt", "Two tables."},
                             {"inventory.dbf", Sample("inventory.dbf")}});
    }

    // Declared first, so it is destroyed last, after both folders.
    CacheHome m_cache;
    TempFolder m_folder;
    TempFolder m_plain;
    std::string m_archive;
};

TEST_F(ArchiveTableTest, ATableInsideReadsAsItsFileWithItsMemosAndCodePage) {
    for (const std::string name : {"customers", "orders"}) {
        SCOPED_TRACE(name);
        const std::string path = m_archive + "/tables/" + name + ".dbf";
        Result<Table> table = Table::Open(path);
        Result<Table> expected = Table::Open(m_plain.path() + "/" + name + ".dbf");
        ASSERT_TRUE(table);
        ASSERT_TRUE(expected);
        // The table must go by the path it was asked for, through the archive, and not by that of
        // a copy.
        EXPECT_EQ(table->Path(), path);
        ASSERT_TRUE(table->Memo());
        EXPECT_EQ(Reading(*table), Reading(*expected));
        EXPECT_EQ(table->DetectCodePage().info, expected->DetectCodePage().info);
        // Only orders has a .cpg beside it in the archive; customers falls back on what its header
        // says.
        EXPECT_EQ(table->DetectCodePage().source, name == "orders" ? CodePageSource::CpgFile
                                                                    : CodePageSource::TableHeader);
        EXPECT_TRUE(CheckTable(*table).empty());
    }
}

TEST_F(ArchiveTableTest, TheCopiesGoWhenTheTableClosesAndNothingIsWrittenBesideTheArchive) {
    {
        Result<Table> table = Table::Open(m_archive + "/tables/orders.dbf");
        ASSERT_TRUE(table);
        // One entry, though orders has a memo file and a .cpg next to it in the archive.
        EXPECT_EQ(FolderEntries(m_cache.Scratch()).size(), 1u);
    }
    EXPECT_TRUE(FolderEntries(m_cache.Scratch()).empty());
    EXPECT_EQ(FolderEntries(m_folder.path()), (std::set<std::string>{"data.zip"}));
}

TEST_F(ArchiveTableTest, NamesItsTablesAndOpensTheOnlyOneOfAnArchiveNamedAlone) {
    Result<std::vector<std::string>> tables = TablesInArchive(m_archive);
    ASSERT_TRUE(tables);
    // The names come in the order the members were added, which puts inventory.dbf last. The memo
    // files, the .cpg and readme.txt are not listed.
    EXPECT_EQ(*tables,
              (std::vector<std::string>{"tables/customers.dbf", "tables/orders.dbf", "inventory.dbf"}));

    // With three tables inside, the archive's path alone does not say which one to open.
    Result<Table> several = Table::Open(m_archive);
    ASSERT_FALSE(several);
    EXPECT_EQ(several.Error(), TableError::ArchiveHoldsSeveral);

    const std::string single = m_folder.path() + "/single.zip";
    // The only table lies in a folder, has its extension in capitals and follows a text file, and
    // must still be found.
    WriteZip(single, {{"notes.txt", "x"}, {"stock/Inventory.DBF", Sample("inventory.dbf")}});
    Result<Table> only = Table::Open(single);
    ASSERT_TRUE(only);
    EXPECT_EQ(Reading(*only), Reading(*Table::Open(std::string(TABULON_SAMPLES) + "/inventory.dbf")));
}

// The same builder bytes go once into a compressed table in an archive and once into a plain file.
// The rows alternate, AM with 0, PE with 1, AM with 2 and so on up to 499, so a lost or shifted
// record would change the reading.
TEST_F(ArchiveTableTest, ACompressedTableInsideIsDecompressed) {
    TableBuilder builder;
    builder.field("UF", 'C', 2).field("N", 'N', 5);
    for (int i = 0; i < 500; ++i) {
        builder.row({i % 2 ? "PE" : "AM", std::to_string(i)});
    }
    const std::string path = m_folder.path() + "/datasus.zip";
    WriteZip(path, {{"DOPE2020.dbc", CompressedTableBytes(builder.bytes(), true)}});
    const std::string plain = m_plain.write("dope.dbf", builder.bytes());
    Result<Table> table = Table::Open(path + "/DOPE2020.dbc");
    ASSERT_TRUE(table);
    EXPECT_EQ(Reading(*table), Reading(*Table::Open(plain)));
}

// The encrypted and imploded archives are copies of the fixture's with only the headers of
// orders.dbf marked, so the error has to come from what those headers say. The other two cases are
// a name that the intact archive lacks and a file that has a zip signature but no archive behind
// it.
TEST_F(ArchiveTableTest, WhatCannotBeReadGivesItsReason) {
    const std::string bytes = ReadFileBytes(m_archive);
    const std::string encrypted =
        m_folder.write("encrypted.zip", WithMemberEncrypted(bytes, "tables/orders.dbf"));
    // 6 is the old "implode" method of zip archives, which libzip does not read.
    const std::string imploded =
        m_folder.write("imploded.zip", WithMemberMethod(bytes, "tables/orders.dbf", 6));
    const std::string broken = m_folder.write("broken.zip", "PK\x03\x04 not really");
    struct Case {
        std::string path;
        TableError error;
    };
    const Case cases[] = {
        {encrypted + "/tables/orders.dbf", TableError::MemberEncrypted},
        {imploded + "/tables/orders.dbf", TableError::MemberMethodUnsupported},
        {m_archive + "/tables/nothing.dbf", TableError::NotInArchive},
        {broken + "/people.dbf", TableError::ArchiveUnreadable},
    };
    for (const Case& c : cases) {
        Result<Table> table = Table::Open(c.path);
        ASSERT_FALSE(table) << c.path;
        EXPECT_EQ(table.Error(), c.error) << c.path;
    }
    // An open that fails must leave no copy behind either.
    EXPECT_TRUE(FolderEntries(m_cache.Scratch()).empty());
}

TEST_F(ArchiveTableTest, APathIsTakenThroughTheArchiveOnlyWhereNoFileLiesThere) {
    // First a table that lies on disk as a plain file, then a path through an archive that does
    // not exist: neither is split.
    EXPECT_FALSE(SplitArchivePath(m_plain.path() + "/orders.dbf"));
    EXPECT_FALSE(SplitArchivePath(m_folder.path() + "/nothing.zip/orders.dbf"));
    const std::optional<ArchivePath> inside = SplitArchivePath(m_archive + "/tables/orders.dbf");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->archive, m_archive);
    // The member name is what follows the archive's path, without the slash between them.
    EXPECT_EQ(inside->member, "tables/orders.dbf");
    // Letter case of the name inside is the archive's or any.
    Result<Table> table = Table::Open(m_archive + "/TABLES/Orders.DBF");
    EXPECT_TRUE(table);
}

}  // namespace
}  // namespace tabulon
