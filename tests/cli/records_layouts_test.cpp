// records reads every layout the xBase programs write, told apart by the
// version byte and, for dBase 7, by the header's structure; and tables whose
// structure is damaged as far as they can be read.

#include <gtest/gtest.h>

#include "CliRun.h"
#include "TableBuilder.h"
#include "TempFolder.h"

namespace tabulon {
namespace {

using namespace test;

// Tables are put together in memory by TableBuilder, written to a temporary folder and read back
// through the records command, whose status and output are compared with exact text. A
// parameterized test pairs a version byte with a header shape and expects one and the same listing
// from all the pairs, so whatever the layout changes must not show in the output. Single tests
// then cover refusal, two-byte lengths, long names, damaged headers and the deletion flag.
// Builders, folders and results are local to a test or a loop turn, so the tests can run in any
// order.
enum class Shape { Classic, Level7, Backlink };

struct LayoutCase {
    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::uint8_t version;
    Shape shape;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << c.name;
}

// The plain TESTs below carry the same suite name without using this fixture. That works because
// the parameterized tests are registered with the prefix "Versions/", which keeps the two suites
// apart.
class RecordsLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The heading line, then a line per record. Deleted records are listed too and take a number of
// their own: Bob is recno 1 although he is marked deleted.
const char kPeople[] =
    "{\"columns\":[{\"name\":\"NAME\",\"type\":\"C\",\"length\":5,\"decimals\":0},"
    "{\"name\":\"SIZE\",\"type\":\"N\",\"length\":4,\"decimals\":1},"
    "{\"name\":\"BORN\",\"type\":\"D\",\"length\":8,\"decimals\":0}]}\n"
    "{\"recno\":0,\"deleted\":false,\"values\":[\"Ann\",1.5,\"1980-05-17\"]}\n"
    "{\"recno\":1,\"deleted\":true,\"values\":[\"Bob\",-0.5,null]}\n";

TEST_P(RecordsLayoutTest, ReadsTheFieldsAndRecords) {
    const LayoutCase& c = GetParam();
    TableBuilder table;
    table.version(c.version);
    // Classic has no branch, since it is what the builder makes when neither call is added.
    if (c.shape == Shape::Level7) {
        table.level7();
    } else if (c.shape == Shape::Backlink) {
        table.backlink();
    }
    table.field("NAME", 'C', 5).field("SIZE", 'N', 4, 1).field("BORN", 'D', 8);
    // The second row holds the forms that are easy to get wrong: " -.5" has no digit before the
    // point and must print as -0.5, and the empty date must print as null rather than as an empty
    // string.
    table.row({"Ann", " 1.5", "19800517"}).deletedRow({"Bob", " -.5", ""});
    TempFolder folder;
    const CliResult result = RunCli({"records", folder.write("t.dbf", table.bytes())});
    EXPECT_EQ(result.status, 0);
    // This holds for the odd pairs as well: a version byte that no program writes is read without
    // a warning.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, kPeople);
}

// Version 0x04 stands here with both the Classic and the Level7 shape, so the byte alone cannot
// decide how the descriptors are read. In the same way 0x30 comes with and without a backlink, and
// 0xF5 too, so a reader that ties the backlink to the version fails one of them.
INSTANTIATE_TEST_SUITE_P(
    Versions, RecordsLayoutTest,
    testing::Values(LayoutCase{"DBase3", 0x03, Shape::Classic},
                    LayoutCase{"DBase3WithMemo", 0x83, Shape::Classic},
                    LayoutCase{"DBase4", 0x04, Shape::Classic},
                    LayoutCase{"DBase4WithMemo", 0x8B, Shape::Classic},
                    LayoutCase{"DBase4WithSqlMemo", 0x8E, Shape::Classic},
                    LayoutCase{"DBase4SqlTable", 0x43, Shape::Classic},
                    LayoutCase{"DBase4SqlSystemTable", 0x63, Shape::Classic},
                    LayoutCase{"DBase4SqlTableWithMemo", 0xCB, Shape::Classic},
                    LayoutCase{"DBase4SqlWithMemo", 0x7B, Shape::Classic},
                    LayoutCase{"DBase5", 0x05, Shape::Classic},
                    LayoutCase{"DBase7ByItsStructure", 0x04, Shape::Level7},
                    LayoutCase{"DBase7WithMemo", 0x8C, Shape::Level7},
                    LayoutCase{"FoxPro2", 0xF5, Shape::Classic},
                    LayoutCase{"FoxBase", 0xFB, Shape::Classic},
                    LayoutCase{"VisualFoxPro", 0x30, Shape::Backlink},
                    LayoutCase{"VisualFoxProAutoIncrement", 0x31, Shape::Backlink},
                    LayoutCase{"VisualFoxProVarchar", 0x32, Shape::Backlink},
                    LayoutCase{"VisualFoxProWithoutBacklink", 0x30, Shape::Classic},
                    LayoutCase{"FoxProWithBacklink", 0xF5, Shape::Backlink},
                    LayoutCase{"VersionNoProgramWrites", 0x07, Shape::Classic}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(RecordsLayoutTest, DBase2IsRefusedByItsVersion) {
    TempFolder folder;
    // Kept in a variable because the error message must repeat the path exactly as it was given.
    const std::string path =
        folder.write("t.dbf", TableBuilder().version(0x02).field("A", 'C', 1).bytes());
    const CliResult result = RunCli({"records", path});
    EXPECT_EQ(result.status, 1);
    // A refused table prints no heading either, so that a consumer of standard output never sees
    // half a listing.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tabulon-cli: " + path +
                              ": The table is a dBase II table (version byte 0x02), which is not "
                              "read.\n");
}

// FoxPro and Clipper keep the high byte of a long text's length in the
// decimal-count byte.
TEST(RecordsLayoutTest, LongCharacterFieldsTakeTheirLengthFromTwoBytes) {
    // 300 is 0x012C, so the length byte holds 0x2C (44) and the decimal-count byte 1. Taking the
    // length byte alone would give a text of 44 bytes and look for N inside the x's. The "y" at
    // the text's end and the 42 after it show that both the field's end and the next field's start
    // are right, and the heading must report 0 decimals, not 1.
    for (const std::uint8_t version : {0x03, 0xF5}) {
        TempFolder folder;
        const std::string text(299, 'x');
        const CliResult result =
            RunCli({"records", folder.write("t.dbf", TableBuilder()
                                                         .version(version)
                                                         .field("LONG", 'C', 300)
                                                         .field("N", 'N', 2)
                                                         .row({text + "y", "42"})
                                                         .bytes())});
        EXPECT_EQ(result.out,
                  "{\"columns\":[{\"name\":\"LONG\",\"type\":\"C\",\"length\":300,\"decimals\":0},"
                  "{\"name\":\"N\",\"type\":\"N\",\"length\":2,\"decimals\":0}]}\n"
                  "{\"recno\":0,\"deleted\":false,\"values\":[\"" +
                      text + "y\",42]}\n")
            << int(version);
    }
}

// dBase 7 field names are up to 32 bytes long.
TEST(RecordsLayoutTest, DBase7NamesAreLong) {
    // At 21 characters, with blanks and small letters, the name would not fit the 11 bytes that
    // the older descriptors give to a name.
    TempFolder folder;
    const CliResult result =
        RunCli({"records", folder.write("t.dbf", TableBuilder()
                                                     .version(0x8C)
                                                     .level7()
                                                     .field("Length CM of the fish", 'N', 3)
                                                     .row({" 12"})
                                                     .bytes())});
    EXPECT_EQ(result.out,
              "{\"columns\":[{\"name\":\"Length CM of the fish\",\"type\":\"N\",\"length\":3,"
              "\"decimals\":0}]}\n{\"recno\":0,\"deleted\":false,\"values\":[12]}\n");
}

// Damaged structures read as far as they can: the records listed are the
// header's count up to the last whole record, fields cut at the record's end.
TEST(RecordsLayoutTest, DamagedStructuresReadAsFarAsTheyCan) {
    // The lambda's return type is deduced as a value, so each call gives a builder of its own and
    // the damage done for one case does not reach the next.
    const auto people = [] {
        return TableBuilder()
            .field("NAME", 'C', 3)
            .field("AGE", 'N', 2)
            .row({"Ann", "42"})
            .row({"Bob", " 7"})
            .row({"Cy", "19"});
    };
    // The 32-byte header, two descriptors of 32 bytes and the one-byte terminator put the first
    // record at 97. A record takes 6 bytes: the deletion flag, 3 for NAME and 2 for AGE.
    const std::size_t recordsAt = 32 + 2 * 32 + 1;
    struct Case {
        const char* name;
        std::string bytes;
        std::string out;  // the lines after the heading
    };
    const std::string all =
        "{\"recno\":0,\"deleted\":false,\"values\":[\"Ann\",42]}\n"
        "{\"recno\":1,\"deleted\":false,\"values\":[\"Bob\",7]}\n"
        "{\"recno\":2,\"deleted\":false,\"values\":[\"Cy\",19]}\n";
    const std::string first = all.substr(0, all.find('\n') + 1);
    // Whichever is smaller, the header's count or the whole records present, sets the number of
    // lines. Cut at 97 + 6 + 3 = 106, the file holds one record and half of the next, so one is
    // listed; a count of 4 over three records lists three. With a record length of 5, AGE keeps
    // one byte and "42" reads as 4; with 4 it keeps none and is null.
    const Case cases[] = {
        {"Sound", people().bytes(), all},
        {"NoEndMark", people().withoutEndMark().bytes(), all},
        // Without a terminator the fields are those that fit before the
        // header length.
        {"NoTerminator", people().withoutTerminator().bytes(), all},
        {"CountLargerThanTheFile", people().withRecordCount(1000).bytes(), all},
        {"CountLargerWithoutEndMark", people().withRecordCount(4).withoutEndMark().bytes(), all},
        {"CountSmallerThanTheFile", people().withRecordCount(1).bytes(), first},
        {"EndsInsideARecord", people().truncatedAt(recordsAt + 6 + 3).bytes(), first},
        {"NoRecordLength", people().withRecordLength(0).bytes(), ""},
        // A record length one short of the fields cuts the last field; the
        // next records start one byte early.
        {"FieldPastTheRecordEnd", people().withRecordCount(1).withRecordLength(5).bytes(),
         "{\"recno\":0,\"deleted\":false,\"values\":[\"Ann\",4]}\n"},
        {"FieldWhollyPastTheRecordEnd", people().withRecordCount(1).withRecordLength(4).bytes(),
         "{\"recno\":0,\"deleted\":false,\"values\":[\"Ann\",null]}\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const CliResult result = RunCli({"records", folder.write("t.dbf", c.bytes)});
        // Damage of these kinds is no failure: the command still ends with 0, even where it lists
        // no record at all.
        EXPECT_EQ(result.status, 0) << c.name;
        // The heading is compared apart from the records because it must stay whole in all the
        // cases, also where a field is cut: AGE is still reported with its length of 2.
        EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1),
                  "{\"columns\":[{\"name\":\"NAME\",\"type\":\"C\",\"length\":3,\"decimals\":0},"
                  "{\"name\":\"AGE\",\"type\":\"N\",\"length\":2,\"decimals\":0}]}\n")
            << c.name;
        EXPECT_EQ(result.out.substr(result.out.find('\n') + 1), c.out) << c.name;
    }
}

// The deletion flag marks a record deleted only when it is '*'.
TEST(RecordsLayoutTest, OnlyAnAsteriskMarksARecordDeleted) {
    TempFolder folder;
    // rawRecord takes the flag byte as part of the text. The second record needs an explicit
    // length, since a plain literal starting with a NUL would be taken as empty.
    const CliResult result =
        RunCli({"records", folder.write("t.dbf", TableBuilder()
                                                     .field("A", 'C', 1)
                                                     .rawRecord("*a")
                                                     .rawRecord(std::string("\0b", 2))
                                                     .rawRecord("Dc")
                                                     .bytes())});
    EXPECT_EQ(result.out.substr(result.out.find('\n') + 1),
              "{\"recno\":0,\"deleted\":true,\"values\":[\"a\"]}\n"
              "{\"recno\":1,\"deleted\":false,\"values\":[\"b\"]}\n"
              "{\"recno\":2,\"deleted\":false,\"values\":[\"c\"]}\n");
}

}  // namespace
}  // namespace tabulon
