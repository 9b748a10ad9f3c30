/*
 * Checks the two text conversions a spreadsheet needs: Windows-1252 bytes into UTF-8, and a
 * table's path into a valid sheet name. Both run through lists of inputs and expected results, and
 * a failure prints the input.
 */
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "SheetName.h"

namespace tabulon {
namespace {

// The converter appends to its target, so each call starts from an empty string.
std::string Utf8(std::string_view cp1252) {
    std::string utf8;
    writers::AppendCp1252AsUtf8(cp1252, utf8);
    return utf8;
}

TEST(Cp1252Test, DecodesEachRangeIntoUtf8) {
    // Bytes from 0xa0 up keep their number as code point, so 0xe9 becomes U+00E9, while 0x80
    // becomes the euro sign in three bytes. The five bytes without a character each give U+FFFD.
    // The length 2 is given because the text begins with a zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"Ann", "Ann"},
        {std::string("\x00\x7f", 2), std::string("\x00\x7f", 2)},
        {"\xe9", "\xc3\xa9"},
        {"K\xf6ln", "K\xc3\xb6ln"},
        {"\xa0\xff", "\xc2\xa0\xc3\xbf"},
        {"\x80", "\xe2\x82\xac"},
        {"\x8a\x9f", "\xc5\xa0\xc5\xb8"},
        {"\x93q\x94", "\xe2\x80\x9cq\xe2\x80\x9d"},
        {"\x99", "\xe2\x84\xa2"},
        {"\x81\x8d\x8f\x90\x9d", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& [bytes, utf8] : cases) {
        EXPECT_EQ(Utf8(bytes), utf8) << bytes;
    }
}

TEST(SheetNameTest, IsTheTableNameMadeValid) {
    // Each character Excel forbids becomes one underscore, and apostrophes go from the ends only,
    // so it's keeps its own. Only a final .dbf in any letter case is dropped, and not where it is
    // the whole file name.
    const std::pair<std::string, std::string> cases[] = {
        {"/data/people.dbf", "people"},
        {"people.DBF", "people"},
        {"/data/archive.2024.dbf", "archive.2024"},
        {"/data/noext", "noext"},
        {"/data/.hidden", ".hidden"},
        {"/data/a[b]c:d*e?f\\g.dbf", "a_b_c_d_e_f_g"},
        {"/data/abcdefghijklmnopqrstuvwxyz0123456789.dbf", "abcdefghijklmnopqrstuvwxyz01234"},
        {"/data/" +
             std::string("\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_"
                         "\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_") +
             "xyz.dbf",
         std::string("\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_"
                     "\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_\xc3\xa9t\xc3\xa9s_") +
             "x"},
        {"/data/K\xf6ln.dbf", "K\xc3\xb6ln"},
        {"/data/'quoted'.dbf", "quoted"},
        {"/data/it's.dbf", "it's"},
        {"/data/'''.dbf", "Sheet1"},
        {"/data/.dbf", ".dbf"},
        {"", "Sheet1"},
        {"/data/History.dbf", "Sheet1"},
        {"/data/HISTORY.dbf", "Sheet1"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(writers::SheetNameForTable(path), name) << path;
    }
}

}  // namespace
}  // namespace tabulon
