/*
 * Checks what SQL makes of each field type: the declared type of the column, and the storage class
 * and value of what it holds. Each case becomes a table of one field V and one record, which is
 * written to disk, added to a connection and queried. Memos have a test of their own, because
 * their values lie in a second file that the record only points to.
 */
#include <gtest/gtest.h>

#include "BuiltTable.h"
#include "MemoFileBuilder.h"
#include "OneFieldTable.h"
#include "SqlRows.h"
#include "TableBuilder.h"

namespace tabulon {
namespace {

using namespace test;

struct TypeCase {
    const char* what;
    // Decides how the type letter is read: B is a double in Visual FoxPro, but a binary memo in
    // dBase.
    bool visualFoxPro;
    char type;
    std::uint16_t length;
    std::uint8_t decimals;
    std::string bytes;
    // The column's type, which a value need not share: the number 12345678901234567890 does not
    // fit in 64 bits and comes as a real from an INTEGER column.
    const char* declared;
    // typeof() and quote() of the value.
    const char* storage;
    const char* quoted;
    // Set where the field holds something that cannot be read, such as 1x2 in a number. A blank
    // field gives NULL too, but is not counted as unreadable.
    bool unreadable = false;
};

class SqlTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SqlTypeTest, GivesTheValueOfTheTypeRule) {
    const TypeCase& c = GetParam();
    BuiltTable table(OneFieldTable(c.visualFoxPro, c.type, c.length, c.decimals, c.bytes));
    ASSERT_TRUE(table);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "t", table.Path()));
    // quote() tells apart what plain text would blur: empty text is '', a missing value NULL, and
    // a real 2.0 keeps its decimal point.
    EXPECT_EQ(QueryRows(connection, "SELECT typeof(V), quote(V) FROM t"),
              (Rows{{c.storage, c.quoted}}));
    EXPECT_EQ(QueryRows(connection, "SELECT type FROM pragma_table_info('t') WHERE name = 'V'"),
              (Rows{{c.declared}}));
    // The first query asks for V twice, once for typeof and once for quote, so one unreadable
    // value counts 2.
    EXPECT_EQ(connection.Unreadable(), c.unreadable ? 2 : 0);
}

// Currency is held in ten-thousandths: 15000 is 1.5. The time 3723004 is 3600000 + 120000 + 3000 +
// 4 milliseconds, or 01:02:03.004; on a whole second the fraction is left off.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlTypeTest,
    ::testing::Values(
        TypeCase{"whole number", false, 'N', 6, 0, "    42", "INTEGER", "integer", "42"},
        TypeCase{"negative float field", false, 'F', 6, 0, "    -7", "INTEGER", "integer", "-7"},
        TypeCase{"whole number past 64 bits", false, 'N', 20, 0, "12345678901234567890",
                 "INTEGER", "real", "1.23456789012345671677e+19"},
        TypeCase{"number with decimals", false, 'N', 6, 2, "  1.50", "REAL", "real", "1.5"},
        TypeCase{"decimals holding a whole value", false, 'N', 6, 2, "  2.00", "REAL", "real",
                 "2.0"},
        TypeCase{"blank number", false, 'N', 6, 0, "", "INTEGER", "null", "NULL"},
        TypeCase{"unreadable number", false, 'N', 6, 0, "   1x2", "INTEGER", "null", "NULL",
                 true},
        TypeCase{"date", false, 'D', 8, 0, "20240229", "TEXT", "text", "'2024-02-29'"},
        TypeCase{"blank date", false, 'D', 8, 0, "", "TEXT", "null", "NULL"},
        TypeCase{"no such date", false, 'D', 8, 0, "20231301", "TEXT", "null", "NULL", true},
        TypeCase{"true", false, 'L', 1, 0, "T", "INTEGER", "integer", "1"},
        TypeCase{"false, small letter", false, 'L', 1, 0, "f", "INTEGER", "integer", "0"},
        TypeCase{"unknown logical", false, 'L', 1, 0, "?", "INTEGER", "null", "NULL"},
        TypeCase{"blank logical", false, 'L', 1, 0, " ", "INTEGER", "null", "NULL"},
        TypeCase{"text, trailing blanks cut", false, 'C', 8, 0, "a b", "TEXT", "text", "'a b'"},
        TypeCase{"blank text", false, 'C', 4, 0, "", "TEXT", "text", "''"},
        TypeCase{"text in the code page", false, 'C', 4, 0, "caf\xE9", "TEXT", "text",
                 "'caf\xC3\xA9'"},
        TypeCase{"integer", true, 'I', 4, 0, LittleEndian(std::uint32_t(-5), 4), "INTEGER",
                 "integer", "-5"},
        TypeCase{"double", true, 'B', 8, 2, DoubleBytes(2.5), "REAL", "real", "2.5"},
        TypeCase{"currency", true, 'Y', 8, 4, LittleEndian(15000, 8), "REAL", "real", "1.5"},
        TypeCase{"date-time with milliseconds", true, 'T', 8, 0, VfpDateTime(2460000, 3723004),
                 "TEXT", "text", "'2023-02-24 01:02:03.004'"},
        TypeCase{"date-time on the second", true, 'T', 8, 0, VfpDateTime(2460000, 0), "TEXT",
                 "text", "'2023-02-24 00:00:00'"},
        TypeCase{"binary", true, 'Q', 3, 0, "\x01\x02\x03", "BLOB", "blob", "X'010203'"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and no name twice,
        // so the descriptions must still differ once changed: "blank date" becomes blank_date.
        std::string name = info.param.what;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for a negative char.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Memos, read from the memo file: a text memo is TEXT, a binary one (B in
// dBase) a BLOB, a field pointing to no memo NULL.
TEST(SqlMemoTypeTest, GivesTextMemosAsTextAndBinaryMemosAsBlobs) {
    MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
    const std::vector<std::string> pointers = MemoPointers(memo, {"two\r\nlines", "\x01\x02"});
    TableBuilder builder;
    builder.field("NOTES", 'M', 10).field("DATA", 'B', 10);
    builder.row(pointers);
    // Both ways of pointing to no memo: a blank pointer and block 0.
    builder.row({"", "         0"});
    // The memo file's bytes are taken only now, after both memos were added to it.
    BuiltTable table(builder.bytes(), memo.bytes());
    ASSERT_TRUE(table);
    sql::SqlConnection connection;
    ASSERT_TRUE(AddTable(connection, "t", table.Path()));
    EXPECT_EQ(QueryRows(connection, "SELECT quote(NOTES), quote(DATA) FROM t"),
              (Rows{{"'two\r\nlines'", "X'0102'"}, {"NULL", "NULL"}}));
    // Only the two fields are listed, since table_info leaves hidden columns out.
    EXPECT_EQ(QueryRows(connection, "SELECT type FROM pragma_table_info('t')"),
              (Rows{{"TEXT"}, {"BLOB"}}));
}

}  // namespace
}  // namespace tabulon
