// A memo text in a browse window's cell: its first line, at most 300
// characters of it, with an ellipsis when the memo holds more.

#include <gtest/gtest.h>

#include "DisplayCell.h"

namespace tabulon::browse {
namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

std::string Repeated(const std::string& text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

TEST(DisplayCellTest, AMemoShowsItsFirstLineUpToThreeHundredCharacters) {
    const struct Case {
        const char* name;
        const char* codePage;
        std::string memo;
        std::string shown;
        bool cut = false;  // the memo's first bytes only
    } cases[] = {
        {"one line", "Windows-1252", "one line", "one line"},
        {"more lines", "Windows-1252", "first\r\nsecond", "first" + kEllipsis},
        {"a line break alone after it", "Windows-1252", "first\r\n\n", "first"},
        {"a line of 300", "Windows-1252", std::string(300, 'x'), std::string(300, 'x')},
        {"a line of 301", "Windows-1252", std::string(301, 'x'), std::string(300, 'x') + kEllipsis},
        {"a long line, then more", "Windows-1252", std::string(5000, 'x') + "\nmore",
         std::string(300, 'x') + kEllipsis},
        {"letters of two bytes in UTF-8", "Windows-1252", std::string(400, '\xE9'),
         Repeated("\xC3\xA9", 300) + kEllipsis},
        {"letters of three bytes in UTF-8", "UTF-8", Repeated("\xE2\x82\xAC", 400),
         Repeated("\xE2\x82\xAC", 300) + kEllipsis},
        {"letters of four bytes in UTF-8", "UTF-8", Repeated("\xF0\x9F\x98\x80", 301),
         Repeated("\xF0\x9F\x98\x80", 300) + kEllipsis},
        {"double-byte letters", "Shift_JIS", Repeated("\x82\xA0", 299) + "\r\nnext",
         Repeated("\xE3\x81\x82", 299) + kEllipsis},
        {"64 MiB of NULs", "Windows-1252", std::string(64 << 20, '\0'),
         std::string(300, '\0') + kEllipsis},
        {"the start of a memo read in part", "Windows-1252", "the start", "the start" + kEllipsis,
         true},
        {"its first line, read in part", "Windows-1252", "first\r\n", "first" + kEllipsis, true},
    };
    Column memo;
    memo.type = 'M';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextDecoder decoder(*FindCodePage(c.codePage));
        CellValue value;
        value.kind = CellValue::Kind::Text;
        value.text = c.memo;
        value.cut = c.cut;
        const DisplayCell cell = ToDisplayCell(value, memo, decoder);
        EXPECT_EQ(cell.kind, CellValue::Kind::Text);
        EXPECT_EQ(cell.text, c.shown);
    }
}

// Character fields are shown whole, however long.
TEST(DisplayCellTest, ACharacterFieldIsShownWhole) {
    Column text;
    text.type = 'C';
    CellValue value;
    value.kind = CellValue::Kind::Text;
    value.text = std::string(1000, 'y') + "\r\nz";
    const TextDecoder decoder(*FindCodePage("Windows-1252"));
    EXPECT_EQ(ToDisplayCell(value, text, decoder).text, value.text);
}

}  // namespace
}  // namespace tabulon::browse
