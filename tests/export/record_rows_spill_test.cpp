// A row whose values run to megabytes is made a piece at a time when it can
// be spilled: the same bytes as made whole, never more than a piece of them
// in hand.

#include <gtest/gtest.h>

#include "export/RecordRows.h"

namespace tabulon::writers {
namespace {

std::string Repeated(const std::string& text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// The row is made twice from the same values, once with no callback and once with one. The first
// run is the reference that the joined pieces must equal. The Shift_JIS and UTF-8 cases repeat
// units of five and three bytes, so a cut after exactly 65,536 bytes would fall inside a letter.
// The comma in the last case comes after 300,000 bytes, so the need for quotes shows late.
TEST(RecordRowsSpillTest, ALongValueIsSpilledInPiecesAsTheSameBytes) {
    const struct Case {
        const char* name;
        RowFormat format;
        const char* codePage;
        CellValue::Kind kind;
        std::string text;
    } cases[] = {
        {"NULs in JSON", RowFormat::JsonLines, "Windows-1252", CellValue::Kind::Text,
         std::string(3 << 20, '\0')},
        {"an unreadable value in JSON", RowFormat::JsonLines, "Windows-1252",
         CellValue::Kind::Unreadable, Repeated("a\"b\\\xE9\n", 300000)},
        {"quotes in CSV", RowFormat::Csv, "Windows-1252", CellValue::Kind::Text,
         Repeated("say \"yes\", \xFC\r\n", 100000)},
        {"a text with no quotes in CSV", RowFormat::Csv, "Windows-1252", CellValue::Kind::Text,
         std::string(1 << 20, 'x')},
        {"double-byte letters", RowFormat::JsonLines, "Shift_JIS", CellValue::Kind::Text,
         Repeated("\x82\xA0\x82\xA2 ", 200000)},
        {"UTF-8 without a blank", RowFormat::Csv, "UTF-8", CellValue::Kind::Text,
         Repeated("\xE2\x82\xAC", 100000) + "," + Repeated("\xC3\xA9", 100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextDecoder decoder(*FindCodePage(c.codePage));
        const RecordRows rows(c.format, decoder);
        // The long value sits between two short ones, so the row must also go on correctly after a
        // value that was spilled.
        std::vector<CellValue> values(3);
        values[0].kind = CellValue::Kind::Integer;
        values[0].integer = 7;
        values[1].kind = c.kind;
        values[1].text = c.text;
        values[2].kind = CellValue::Kind::Text;
        values[2].text = "end";

        std::string whole;
        ASSERT_TRUE(rows.AppendRow(whole, 3, false, values));
        std::string spilled;
        std::size_t largest = 0;
        std::size_t spills = 0;
        std::string out;
        ASSERT_TRUE(rows.AppendRow(out, 3, false, values, [&](std::string& piece) {
            largest = std::max(largest, piece.size());
            ++spills;
            spilled += piece;
            // The callback takes the bytes and empties the buffer it was handed. If they stayed in
            // it, they would be added to the joined bytes again, and the largest size would no
            // longer be that of one piece.
            piece.clear();
            return true;
        }));
        // The end of the row is left in the buffer when the call returns, so the caller has to add
        // it after the last spill.
        spilled += out;
        EXPECT_EQ(spilled, whole);
        // Without this check, a row made whole and never spilled would pass the comparison above.
        EXPECT_GT(spills, 1u);
        // A piece of 64 KiB and its decoded, escaped form: six bytes for a NUL.
        EXPECT_LE(largest, 8 * RecordRows::kLongText);
    }
}

TEST(RecordRowsSpillTest, AFailedSpillLeavesTheRowUnfinished) {
    const TextDecoder decoder(*FindCodePage("Windows-1252"));
    const RecordRows rows(RowFormat::JsonLines, decoder);
    std::vector<CellValue> values(1);
    values[0].kind = CellValue::Kind::Text;
    values[0].text = std::string(1 << 20, 'x');
    std::string out;
    int spills = 0;
    // The callback agrees to the first piece (1 < 2) and refuses the second (2 < 2). The text has
    // 1 MiB, enough for more pieces, so a count of exactly 2 shows that nothing is offered after a
    // refusal.
    EXPECT_FALSE(rows.AppendRow(out, 0, false, values, [&](std::string&) { return ++spills < 2; }));
    EXPECT_EQ(spills, 2);
}

}  // namespace
}  // namespace tabulon::writers
