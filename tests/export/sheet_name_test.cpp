/*
 * Checks how a table's path becomes a valid sheet name and how further sheets of the same table
 * are numbered. Both steps keep to 31 characters, counted as letters and not as bytes, so the
 * numbering has to shorten a long name to fit its suffix.
 */
#include <gtest/gtest.h>

#include "export/SheetName.h"

namespace tabulon {
namespace {

TEST(SheetNameTest, IsTheTableNameMadeValid) {
    // The accented name has 30 letters in 42 bytes before "xyz", so one more fits. A lone byte F6
    // is not valid UTF-8 and is read as a single-byte letter. Apostrophes go from the ends but
    // stay inside, and a name with nothing left, or the reserved "History" in either case shown,
    // becomes "Sheet1". A dot at the start does not begin an extension.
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

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// The first sheet keeps the name unchanged. After that the suffix is kept whole and the name gives
// way: " (2048)" takes 7 characters, so 24 letters remain. The accented case has 31 letters in 62
// bytes and must lose four letters, not four bytes.
TEST(SheetNameTest, LaterSheetsNumberedWithinTheLimit) {
    const std::string e = "\xc3\xa9";  // one character in two bytes
    const struct {
        std::string name;
        int number;
        std::string numbered;
    } cases[] = {
        {"people", 1, "people"},
        {"people", 2, "people (2)"},
        {"people", 10, "people (10)"},
        {"abcdefghijklmnopqrstuvwxyz01234", 1, "abcdefghijklmnopqrstuvwxyz01234"},
        {"abcdefghijklmnopqrstuvwxyz01234", 2, "abcdefghijklmnopqrstuvwxyz0 (2)"},
        {"abcdefghijklmnopqrstuvwxyz01234", 12, "abcdefghijklmnopqrstuvwxyz (12)"},
        {"abcdefghijklmnopqrstuvwxyz01234", 2048, "abcdefghijklmnopqrstuvwx (2048)"},
        {"abcdefghijklmnopqrstuvwxyz0", 2, "abcdefghijklmnopqrstuvwxyz0 (2)"},
        {"abcdefghijklmnopqrstuvwxyz012", 3, "abcdefghijklmnopqrstuvwxyz0 (3)"},
        {Repeated(e, 31), 2, Repeated(e, 27) + " (2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writers::NumberedSheetName(c.name, c.number), c.numbered)
            << c.name << " " << c.number;
    }
}

}  // namespace
}  // namespace tabulon
