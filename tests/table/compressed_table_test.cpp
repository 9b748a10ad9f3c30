// DATASUS's compressed tables (.dbc) read by the full reading: the corpus's
// storm.dbc, tables the tests compress themselves, and damaged ones.

#include <gtest/gtest.h>

#include <filesystem>

#include "CacheHome.h"
#include "ContainerBuilder.h"
#include "Corpus.h"
#include "ImplodeWriter.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/ContainerNames.h"
#include "table/Table.h"
#include "table/TableCheck.h"

namespace tabulon {
namespace {

using namespace test;

// The kinds a value of each of storm.dbc's types reads as: blank ones read
// as nulls.
bool ReadsAsItsType(char type, CellValue::Kind kind) {
    // A column of a type other than these three fails the check, whatever its value reads as.
    switch (type) {
        case 'C': return kind == CellValue::Kind::Text || kind == CellValue::Kind::Null;
        case 'N': return kind == CellValue::Kind::Number || kind == CellValue::Kind::Null;
        case 'D': return kind == CellValue::Kind::Date || kind == CellValue::Kind::Null;
    }
    return false;
}

std::vector<std::string> RecordsOf(const Table& table) {
    std::vector<std::string> records;
    std::vector<char> buffer;
    for (std::int64_t i = 0; i < table.WholeRecordCount(); ++i) {
        // The record is copied into a string because the next round reuses the buffer. The
        // unchecked dereference relies on the loop stopping at WholeRecordCount, not at the count
        // the header claims.
        records.emplace_back(*table.RecordAt(i, buffer));
    }
    return records;
}

// The rows depend on the row number alone, so two calls with the same count give the same table. A
// record takes 47 bytes: the deletion flag and fields of 20, 15, 8 and 3.
TableBuilder PeopleTable(int rows) {
    TableBuilder builder;
    builder.field("NAME", 'C', 20).field("CITY", 'C', 15).field("BORN", 'D', 8).field("AGE", 'N', 3);
    const char* cities[] = {"Recife", "Belém", "Manaus", "Curitiba"};
    for (int i = 0; i < rows; ++i) {
        // The month is a 0 and one digit from 1 to 9, so each date is valid: row 59 gives
        // 19590615.
        builder.row({"Pessoa " + std::to_string(i % 37), cities[i % 4],
                     "19" + std::to_string(50 + i % 50) + "0" + std::to_string(1 + i % 9) + "15",
                     std::to_string(i % 90)});
    }
    return builder;
}

TEST(CompressedTableTest, StormFillsWhatItsHeaderClaimsAndEveryValueReadsAsItsType) {
    const std::string path = CorpusFile("danicat-read.dbc/inst/files/storm.dbc");
    if (path.empty()) {
        GTEST_SKIP() << "the corpus of third-party tables is not beside the project";
    }
    // Set up before the table opens, since opening a compressed table writes its decompressed
    // records under the cache folder.
    CacheHome cache;
    Result<Table> table = Table::Open(path);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RecordCount(), 100);
    EXPECT_EQ(table->RecordLength(), 71u);
    // Six fields make the 225 bytes of header counted below: 32, then 6 times 32, then 1 for the
    // terminator.
    ASSERT_EQ(table->Columns().size(), 6u);
    // Exactly the header's count of whole records, nothing after them.
    EXPECT_EQ(table->Structure().fileSize, 225 + 100 * 71);
    EXPECT_EQ(table->WholeRecordCount(), 100);
    std::vector<char> buffer;
    for (std::int64_t i = 0; i < table->RecordCount(); ++i) {
        const std::optional<std::string_view> record = table->RecordAt(i, buffer);
        ASSERT_TRUE(record);
        // The first byte of a record is its deletion flag, blank for a record that is not deleted.
        // A stream decoded out of step would soon show something else here.
        EXPECT_EQ((*record)[0], ' ') << "record " << i;
        for (const Column& column : table->Columns()) {
            const CellValue value = DecodeField(column, *record, table->Decoding());
            EXPECT_TRUE(ReadsAsItsType(column.type, value.kind))
                << "record " << i << ", " << column.name << ": " << value.why;
        }
    }
    EXPECT_TRUE(CheckTable(*table).empty());
}

TEST(CompressedTableTest, ReadsAsTheTableItWasCompressedFrom) {
    struct Case {
        const char* what;
        std::string table;
        bool coded;
        unsigned dictionary;
    };
    // The dictionary number is a power: 64 shifted left by 4, 5 or 6 gives 1024, 2048 or 4096
    // bytes. In the last case the header counts 12 records while 10 are there, a mismatch that
    // must survive compression unchanged.
    const Case cases[] = {
        {"records stored, 4 KB", PeopleTable(3000).bytes(), false, 6},
        {"records coded, 1 KB", PeopleTable(3000).bytes(), true, 4},
        {"records coded, 2 KB", PeopleTable(500).bytes(), true, 5},
        {"no end-of-file mark", PeopleTable(40).withoutEndMark().bytes(), false, 6},
        {"no records", PeopleTable(0).bytes(), true, 6},
        {"fewer records than counted", PeopleTable(10).withRecordCount(12).bytes(), false, 6},
    };
    CacheHome cache;
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written over in each round; the tables opened on them in the round before
        // have ended by then.
        const std::string plain = folder.write("plain.dbf", c.table);
        const std::string compressed =
            folder.write("people.dbc", CompressedTableBytes(c.table, c.coded, c.dictionary));
        Result<Table> expected = Table::Open(plain);
        Result<Table> table = Table::Open(compressed);
        ASSERT_TRUE(expected);
        ASSERT_TRUE(table);
        // The table goes by the name of the file the user opened, not by that of the decompressed
        // copy.
        EXPECT_EQ(table->Path(), compressed);
        EXPECT_EQ(table->RecordCount(), expected->RecordCount());
        EXPECT_EQ(table->WholeRecordCount(), expected->WholeRecordCount());
        // The size is that of the decompressed table, so it equals the plain file's and not the
        // size of people.dbc on disk.
        EXPECT_EQ(table->Structure().fileSize, expected->Structure().fileSize);
        // Only whole records are compared, so in the case with 12 counted and 10 written the
        // comparison covers those that are there.
        EXPECT_EQ(RecordsOf(*table), RecordsOf(*expected));
    }
}

TEST(CompressedTableTest, ADbcThatIsNotCompressedIsReadAsItStands) {
    CacheHome cache;
    TempFolder folder;
    // A plain table named .dbc, and a Visual FoxPro database container.
    const std::string plain = folder.write("plain.dbc", PeopleTable(5).bytes());
    ContainerBuilder container;
    container.table("Orders", "orders.dbf", {"order_id"});
    const std::string dbc = folder.write("db.dbc", container.dbc());
    // The container's memo file goes beside it under the same base name.
    folder.write("db.dct", container.dct());
    // A compressed table not named .dbc is no DATASUS file.
    const std::string other = folder.write("other.dbf", CompressedTableBytes(PeopleTable(50).bytes()));
    for (const std::string& path : {plain, dbc, other}) {
        Result<Table> table = Table::Open(path);
        ASSERT_TRUE(table) << path;
        // This is what shows that nothing was decompressed: the table's size is the size of the
        // file on disk, where a decompressed table has the size of its plain form.
        EXPECT_EQ(table->Structure().fileSize, static_cast<std::int64_t>(ReadFileBytes(path).size()))
            << path;
    }
}

TEST(CompressedTableTest, NamingTablesDecompressesNoneBesideThemNorThemselves) {
    // A folder as DATASUS publishes it: many compressed tables, here with a
    // plain one among them. Finding the tables' database container reads
    // neither; the cache folder is not even made.
    CacheHome cache;
    TempFolder folder;
    const std::string plain = folder.write("municipios.dbf", PeopleTable(3).bytes());
    const std::string compressed =
        folder.write("DNPE2020.dbc", CompressedTableBytes(PeopleTable(3000).bytes()));
    folder.write("DNAM2020.dbc", CompressedTableBytes(PeopleTable(3000).bytes()));
    ContainerNames names;
    // Neither table belongs to a container, so no long name may come back, and looking for one
    // gives no notice either.
    for (const std::string& path : {plain, compressed}) {
        const LongNames found = names.Of(path);
        EXPECT_TRUE(found.table.empty()) << path;
    }
    EXPECT_TRUE(names.Notices().empty());
    // Decompressing even one of the tables would have made this folder.
    EXPECT_FALSE(std::filesystem::exists(cache.Scratch()));
}

TEST(CompressedTableTest, ADamagedStreamGivesItsReason) {
    const std::string table = PeopleTable(200).bytes();
    const std::string compressed = CompressedTableBytes(table);
    // Where the compressed stream begins: 32 bytes of header, four fields of 32, the terminator
    // and 4 more bytes before the stream, 165 in all. Changing the fields of PeopleTable changes
    // this offset.
    const std::size_t streamAt = 32 + 4 * 32 + 1 + 4;
    ImplodeWriter tooFar(false, 6);
    tooFar.Literal(' ');
    // Only one byte has been written, so a match from 5 bytes back would start before the output
    // does.
    tooFar.Match(5, 10);
    struct Case {
        const char* what;
        std::string bytes;
        TableError error;
    };
    // The first case loses the stream's last 40 bytes but keeps the header whole. In the last one
    // the header counts 150 records and the stream holds 200, so 50 times 47, or 2350 bytes, run
    // past the count.
    const Case cases[] = {
        {"cut short", compressed.substr(0, compressed.size() - 40), TableError::CompressedCutShort},
        {"a match before the first byte", compressed.substr(0, streamAt) + tooFar.Ended(),
         TableError::CompressedDamaged},
        {"more records than counted",
         CompressedTableBytes(PeopleTable(200).withRecordCount(150).bytes()),
         TableError::CompressedTooLong},
    };
    CacheHome cache;
    TempFolder folder;
    for (const Case& c : cases) {
        Result<Table> opened = Table::Open(folder.write("damaged.dbc", c.bytes));
        ASSERT_FALSE(opened) << c.what;
        EXPECT_EQ(opened.Error(), c.error) << c.what;
        // A failed opening must not leave a partial copy, even when much of the stream was good.
        EXPECT_TRUE(FolderEntries(cache.Scratch()).empty()) << c.what;
    }
}

TEST(CompressedTableTest, TheRecordsAreCopiedToTheCacheFolderAndGoneFromItsNames) {
    CacheHome cache;
    TempFolder folder;
    const std::string path = folder.write("people.dbc", CompressedTableBytes(PeopleTable(9000).bytes()));
    // Each pair is the bytes done and the total, as the progress callback was given them.
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    {
        // Returning true lets the opening go on; false cancels it, as the next test does.
        Result<Table> table = Table::Open(path, [&](std::int64_t done, std::int64_t total) {
            told.emplace_back(done, total);
            return true;
        });
        ASSERT_TRUE(table);
        // The copy has no name while it is read, so no run leaves it behind.
        EXPECT_TRUE(FolderEntries(cache.Scratch()).empty());
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"people.dbc"}));
    }
    // One call would only report the end; at least two show that progress is told on the way.
    ASSERT_GE(told.size(), 2u);
    // The total counts records alone, 9000 times 47 or 423000, while the bytes done include the
    // end-of-file mark and reach 423001.
    EXPECT_EQ(told.back().first, told.back().second + 1) << "the records and the end-of-file mark";
    EXPECT_EQ(told.back().second, 9000 * 47);
}

TEST(CompressedTableTest, AnOpeningStoppedByItsProgressIsCancelled) {
    CacheHome cache;
    TempFolder folder;
    const std::string path = folder.write("people.dbc", CompressedTableBytes(PeopleTable(9000).bytes()));
    // The very first call already refuses, so the opening ends as cancelled, an error of its own
    // and not one of damage.
    Result<Table> table = Table::Open(path, [](std::int64_t, std::int64_t) { return false; });
    ASSERT_FALSE(table);
    EXPECT_EQ(table.Error(), TableError::OpenCancelled);
}

}  // namespace
}  // namespace tabulon
