/*
 * Checks the plain text tables that AlignedRows lays out for a terminal. A caller begins a table
 * with its column names, adds the cells of a row from left to right, ends each row and finishes at
 * the end. Rows may be held back until the widths are known, so the output is complete only after
 * Finish or the next Begin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/AlignedRows.h"

namespace tabulon::writers {
namespace {

struct Cell {
    std::string text;
    bool toTheRight;
};

// Takes one table through the whole order of calls; each row must have as many cells as there are
// names.
std::string Laid(const std::vector<std::string>& names, const std::vector<std::vector<Cell>>& rows) {
    AlignedRows table;
    std::string out;
    table.Begin(out, names);
    for (const auto& row : rows) {
        for (const Cell& cell : row) {
            table.AddCell(cell.text, cell.toTheRight);
        }
        table.EndRow(out);
    }
    table.Finish(out);
    return out;
}

TEST(AlignedRowsTest, LaysOutColumnsAsWideAsTheirWidestValue) {
    // Bergen makes the first column 6 wide and 12 the second 2, with two blanks between. The name
    // N stands at the left of its column even though the numbers are set to the right.
    EXPECT_EQ(Laid({"CITY", "N"}, {{{"Oslo", false}, {"12", true}}, {{"Bergen", false}, {"3", true}}}),
              "CITY    N\n"
              "------  --\n"
              "Oslo    12\n"
              "Bergen   3\n");
    // No trailing blanks after a last column set to the left; an empty
    // name still has its dash.
    EXPECT_EQ(Laid({"", "NAME"}, {{{"1", true}, {"a", false}}, {{"22", true}, {"bbb", false}}}),
              "    NAME\n"
              "--  ----\n"
              " 1  a\n"
              "22  bbb\n");
    // Without rows, the names and dashes still come out.
    EXPECT_EQ(Laid({"X"}, {}), "X\n-\n");
}

TEST(AlignedRowsTest, ShowsEveryValueOnOneLineAndTellsItsCharactersApart) {
    struct Case {
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"two\nlines", "two\\nlines"},     {"a\tb\r", "a\\tb\\r"},
        {"back\\slash", "back\\\\slash"},  {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x7F", "\\x7f"},                 {"bad \xC3(", "bad \\xc3("},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        // The dashes are as wide as the escaped text: a, tab, b and carriage return are shown in 6
        // columns, not 4.
        EXPECT_EQ(Laid({"V"}, {{{c.value, false}}}),
                  "V\n" + std::string(TerminalWidth(c.shown), '-') + "\n" + c.shown + "\n")
            << c.shown;
    }
}

TEST(AlignedRowsTest, CountsTheColumnsATerminalGivesACharacter) {
    EXPECT_EQ(TerminalWidth("abc"), 3u);
    EXPECT_EQ(TerminalWidth("\xC3\xA9t\xC3\xA9"), 3u);      // été
    EXPECT_EQ(TerminalWidth("e\xCC\x81"), 1u);              // e and a combining acute
    EXPECT_EQ(TerminalWidth("\xE6\x9D\xB1\xE4\xBA\xAC"), 4u);  // 東京
    // The ideograph has three bytes but fills two columns like ab, so padding must go by columns.
    EXPECT_EQ(Laid({"N", "X"}, {{{"\xE6\x9D\xB1", false}, {"1", true}}, {{"ab", false}, {"2", true}}}),
              "N   X\n--  -\n\xE6\x9D\xB1  1\nab  2\n");
}

TEST(AlignedRowsTest, MeasuresTheFirstRowsOnlyAndNeverCutsALaterOne) {
    AlignedRows table;
    std::string out;
    table.Begin(out, {"V", "W"});
    for (std::size_t i = 0; i < AlignedRows::kMeasuredRows; ++i) {
        table.AddCell("ab", false);
        table.AddCell("1", true);
        table.EndRow(out);
    }
    // The measured rows are already out here, without a call to Finish.
    const std::string measured = out;
    EXPECT_EQ(measured.substr(0, 12), "V   W\n--  -\n");
    // The names and the dashes take 6 bytes each, and so does every row such as "ab  1" with its
    // line feed.
    EXPECT_EQ(measured.size(), 12 + AlignedRows::kMeasuredRows * 6);
    table.AddCell("longer", false);
    table.AddCell("12345", true);
    table.EndRow(out);
    // Both values are wider than their columns, so they are written whole and only the gap of two
    // blanks remains.
    EXPECT_EQ(out.substr(measured.size()), "longer  12345\n");
}

TEST(AlignedRowsTest, SeparatesOneTableFromTheNext) {
    AlignedRows table;
    std::string out;
    table.Begin(out, {"A"});
    table.AddCell("1", true);
    table.EndRow(out);
    // A new Begin closes the table before it and puts an empty line between them; widths are
    // measured anew.
    table.Begin(out, {"BB"});
    table.Finish(out);
    EXPECT_EQ(out, "A\n-\n1\n\nBB\n--\n");
}

}  // namespace
}  // namespace tabulon::writers
