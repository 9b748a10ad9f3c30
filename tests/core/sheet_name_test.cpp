/*
 * Checks how a table's path becomes a worksheet name that Excel accepts, from one list of paths
 * and expected names.
 */
#include <gtest/gtest.h>

#include "SheetName.h"

namespace tabulon {
namespace {

TEST(SheetNameTest, IsTheTableNameMadeValid) {
    // A name holds at most 31 characters, counted as characters and not bytes: six times "étés_"
    // makes 30, so just the x of xyz still fits. A path that is not valid UTF-8 is read as
    // Windows-1252. Excel reserves History, so that name gives way to Sheet1, as does one with
    // nothing left.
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
