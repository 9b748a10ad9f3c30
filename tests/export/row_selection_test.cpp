/*
 * Checks which raw records a row selection takes and when it has enough. A selection is asked
 * about the bytes of a record, deletion mark included, and separately whether a given count of
 * rows fills it.
 */
#include <gtest/gtest.h>

#include "export/RowSelection.h"

namespace tabulon {
namespace {

using writers::RowSelection;

// Bytes outside A to Z must agree exactly: E9 is not found in a record that has just C9. "[" and
// "{" differ by the same bit as the two cases of a letter, so folding by that bit alone would
// wrongly match them.
TEST(RowSelectionTest, MatchesLettersAToZInAnyCaseOverTheWholeRecord) {
    const struct {
        const char* text;
        const char* record;
        bool matches;
    } cases[] = {
        {"ann", " ANN   42", true},
        {"AnN", " ann   42", true},
        {"nn 4", " Ann  42", false},
        {"n   4", " Ann   42", true},
        {"*", "*Bob", true},
        {"*", " Bob", false},
        {"\xe9", " \xc9t\xe9", true},
        {"\xe9", " \xc9t", false},
        {"[", " {", false},
        {"", " anything", true},
        {"", "", true},
        {"bob", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowSelection::FirstContaining(10, c.text).Matches(c.record), c.matches)
            << "'" << c.text << "' in '" << c.record << "'";
    }
}

TEST(RowSelectionTest, AllRowsTakesEveryRecordAndNeverFills) {
    const RowSelection all = RowSelection::AllRows();
    EXPECT_TRUE(all.Matches(" x"));
    EXPECT_TRUE(all.Matches(""));
    EXPECT_FALSE(all.IsFull(0));
    EXPECT_FALSE(all.IsFull(2147483647));
}

// The limit is the count at which it is full: 2 of 3 leaves room, 3 does not.
TEST(RowSelectionTest, FirstContainingFillsAtItsLimit) {
    const RowSelection first = RowSelection::FirstContaining(3, "");
    EXPECT_FALSE(first.IsFull(2));
    EXPECT_TRUE(first.IsFull(3));
}

}  // namespace
}  // namespace tabulon
