/*
 * Checks that decoding a field into a CellValue used before gives the same result as decoding it
 * into a new one. A small table is written and opened, and one value per column is carried through
 * its records, compared after each with a fresh decoding.
 */
#include <gtest/gtest.h>

#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/FieldType.h"
#include "table/Table.h"

namespace tabulon {
namespace {

using namespace test;

// Compares the members a value's kind doesn't use too, since that is where a leftover would hide.
// For why, two nulls count as equal.
void ExpectSameValue(const CellValue& reused, const CellValue& fresh) {
    EXPECT_EQ(reused.kind, fresh.kind);
    EXPECT_EQ(reused.text, fresh.text);
    EXPECT_EQ(reused.integer, fresh.integer);
    EXPECT_EQ(reused.number, fresh.number);
    EXPECT_EQ(reused.year, fresh.year);
    EXPECT_EQ(reused.month, fresh.month);
    EXPECT_EQ(reused.day, fresh.day);
    EXPECT_EQ(reused.milliseconds, fresh.milliseconds);
    EXPECT_EQ(reused.logical, fresh.logical);
    EXPECT_STREQ(reused.why, fresh.why);
}

// A value decoded into one that held another is the value a fresh decoding
// gives, whatever the one before it was: nothing of the last value stays.
TEST(DecodeFieldTest, AReusedValueIsTheValueAFreshOneGets) {
    TableBuilder builder;
    builder.field("TEXT", 'C', 20).field("NUMBER", 'N', 6, 2).field("DATE", 'D', 8);
    builder.field("FLAG", 'L', 1);
    // The rows go from full to blank to invalid and back to full, so each value follows one of
    // another sort: a long text, none, then a shorter one, or a leap day, a blank date, then month
    // 13.
    builder.row({"a text of twenty ch.", "  1.50", "20240229", "T"});
    builder.row({"", "", "", ""});
    builder.row({"short", "  x", "20231301", "Q"});
    builder.row({"a text of twenty ch.", "-12.25", "19991231", "f"});
    TempFolder folder;
    Result<Table> table = Table::Open(folder.write("t.dbf", builder.bytes()));
    ASSERT_TRUE(table);
    const DecodeContext context = table->Decoding();
    std::vector<char> buffer;
    for (const Column& column : table->Columns()) {
        // Declared outside the inner loop on purpose: it must still hold the last record's value
        // when the next is decoded.
        CellValue reused;
        for (std::int64_t index = 0; index < table->RecordCount(); ++index) {
            SCOPED_TRACE(column.name + " record " + std::to_string(index));
            const std::string_view record = *table->RecordAt(index, buffer);
            DecodeField(column, record, context, reused);
            ExpectSameValue(reused, DecodeField(column, record, context));
        }
    }
}

}  // namespace
}  // namespace tabulon
