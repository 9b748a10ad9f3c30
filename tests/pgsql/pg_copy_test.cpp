/*
 * Checks how the fields and names of a table become PostgreSQL types, COPY text and SQL
 * statements. Each case of the first suite builds a table of one field, decodes its single record
 * and compares the column's type and the COPY field made from the value, so a case covers the path
 * from stored bytes to output. The other tests start from names: one folds and quotes them singly,
 * and the last puts them together in the statements for a whole table.
 */
#include <gtest/gtest.h>

#include "BuiltTable.h"
#include "OneFieldTable.h"
#include "TableBuilder.h"
#include "pgsql/PgNames.h"
#include "pgsql/PgTable.h"
#include "pgsql/PgTypes.h"
#include "table/FieldType.h"

namespace tabulon {
namespace {

using namespace test;

// The bytes are a std::string because some cases hold NULs. Those are built with an explicit
// length, as a bare literal would end at its first NUL.
struct CopyCase {
    const char* what;
    bool visualFoxPro;
    char type;
    std::uint16_t length;
    std::uint8_t decimals;
    std::string bytes;
    const char* pgType;
    // The field as COPY's text format holds it.
    const char* copied;
    // Set when the value does not fit the column's type. Such a field is copied as \N like a blank
    // one, so the false returned by AppendCopyValue is what tells the two apart.
    bool unreadable = false;
    // PostgreSQL's text cannot hold a NUL, so these bytes are left out and counted.
    std::int64_t nulsRemoved = 0;
};

class PgCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(PgCopyTest, GivesTheTypeAndTheCopyField) {
    const CopyCase& c = GetParam();
    BuiltTable table(OneFieldTable(c.visualFoxPro, c.type, c.length, c.decimals, c.bytes));
    ASSERT_TRUE(table);
    const Column& column = table.ColumnNamed("V");
    EXPECT_EQ(pgsql::PgType(column, table->Format()), c.pgType);
    std::vector<char> buffer;
    const CellValue value = DecodeField(column, *table->RecordAt(0, buffer), table->Decoding());
    const TextDecoder decoder(*FindCodePage("Windows-1252"));
    std::string out, scratch;
    std::int64_t nuls = 0;
    EXPECT_EQ(pgsql::AppendCopyValue(out, value, column, table->Format(), decoder, scratch, nuls),
              !c.unreadable);
    EXPECT_EQ(out, c.copied);
    EXPECT_EQ(nuls, c.nulsRemoved);
}

// The integer types follow the width: nine digits stay below 2147483647, ten may not, and nineteen
// nines are too many even for bigint. In numeric(5,2) three whole digits remain, so 12345 does not
// fit. The bytea value has its backslash doubled because COPY takes one away on reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, PgCopyTest,
    ::testing::Values(
        CopyCase{"9 digits", false, 'N', 9, 0, "-99999999", "integer", "-99999999"},
        CopyCase{"10 digits", false, 'N', 10, 0, "9999999999", "bigint", "9999999999"},
        CopyCase{"18 digits", false, 'F', 18, 0, "999999999999999999", "bigint",
                 "999999999999999999"},
        CopyCase{"19 digits, exact", false, 'N', 19, 0, "9999999999999999999", "numeric(19,0)",
                 "9999999999999999999"},
        CopyCase{"decimals, exact", false, 'N', 12, 2, "  1234567.89", "numeric(12,2)",
                 "1234567.89"},
        CopyCase{"a fraction in a whole-number field", false, 'N', 6, 0, "  1.50", "integer",
                 "\\N", true},
        CopyCase{"more whole digits than the decimals leave", false, 'N', 5, 2, "12345",
                 "numeric(5,2)", "\\N", true},
        CopyCase{"blank number", false, 'N', 6, 0, "", "integer", "\\N"},
        CopyCase{"unreadable number", false, 'N', 6, 0, "   1x2", "integer", "\\N", true},
        CopyCase{"currency", true, 'Y', 8, 4, std::string("\x40\xe2\x01\x00\x00\x00\x00\x00", 8),
                 "numeric(19,4)", "12.3456"},
        CopyCase{"Visual FoxPro's double", true, 'B', 8, 2,
                 std::string("\x00\x00\x00\x00\x00\x00\xf8\x3f", 8), "double precision", "1.5"},
        CopyCase{"integer", true, 'I', 4, 0, std::string("\xff\xff\xff\xff", 4), "integer", "-1"},
        CopyCase{"date before 1900", false, 'D', 8, 0, "18500517", "date", "1850-05-17"},
        CopyCase{"date-time after 2038", true, 'T', 8, 0,
                 std::string("\x9d\xa1\x25\x00\x1b\x40\x5d\x04", 8), "timestamp",
                 "2040-02-20 20:20:20.123"},
        CopyCase{"logical", false, 'L', 1, 0, "Y", "boolean", "t"},
        CopyCase{"text with COPY's specials", false, 'C', 8, 0, "a\\b\tc\r\n", "text",
                 "a\\\\b\\tc\\r\\n"},
        CopyCase{"text with NUL bytes", false, 'C', 6, 0, std::string("a\0b\0c ", 6), "text",
                 "abc", false, 2},
        CopyCase{"text in the code page", false, 'C', 4, 0, "K\xf6ln", "text", "K\xc3\xb6ln"},
        CopyCase{"binary text", true, 'Q', 4, 0, std::string("\x00\x01\xfe\xff", 4), "bytea",
                 "\\\\x0001feff"}),
    [](const ::testing::TestParamInfo<CopyCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) {
            // GoogleTest takes letters, digits and underscores in these names, so "9 digits"
            // becomes "9_digits". The cast matters because isalnum is undefined for a negative
            // char.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(PgNameTest, FoldsToLowerCaseAndQuotesOnlyWhatMustBe) {
    // Quoting is decided after folding: ORDER and 2ND come out in lower case inside their quotes.
    // A reserved word, a leading digit, a space, a quote or a letter outside ASCII brings quotes,
    // while date does without.
    const struct {
        const char* name;
        const char* pg;
    } cases[] = {
        {"CUST_ID", "cust_id"},     {"_recno", "_recno"},          {"ORDER", "\"order\""},
        {"user", "\"user\""},       {"2ND", "\"2nd\""},            {"Straße", "\"straße\""},
        {"A B", "\"a b\""},         {"SAY\"HI", "\"say\"\"hi\""}, {"date", "date"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pgsql::PgName(c.name), c.pg) << c.name;
    }
}

TEST(PgStatementsTest, NameTheSchemaTheColumnsAndTheHiddenOnes) {
    // The field _RECNO folds to the name the hidden record number would have, so the hidden column
    // takes another underscore and becomes __recno.
    BuiltTable table(
        TableBuilder().field("ORDER", 'N', 5, 0).field("_RECNO", 'C', 2).row({"1", "x"}).bytes());
    ASSERT_TRUE(table);
    // Opened a second time because SqlTable takes the table over by move, and the built one keeps
    // its own.
    Result<Table> opened = Table::Open(table.Path());
    ASSERT_TRUE(opened);
    const sql::SqlTable sqlTable("Sales", std::move(*opened), true, *FindCodePage("Windows-1252"), {});
    const pgsql::TableStatements statements = pgsql::StatementsOf(sqlTable, "Old Data", true);
    EXPECT_EQ(statements.drop, "DROP TABLE IF EXISTS \"old data\".sales");
    EXPECT_EQ(statements.create,
              "CREATE TABLE \"old data\".sales (\"order\" integer, _recno text, __recno bigint "
              "NOT NULL, _deleted boolean NOT NULL)");
    EXPECT_EQ(statements.copy,
              "COPY \"old data\".sales (\"order\", _recno, __recno, _deleted) FROM STDIN");
}

}  // namespace
}  // namespace tabulon
