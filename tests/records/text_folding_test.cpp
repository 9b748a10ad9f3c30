/*
 * Runs texts in Latin, Cyrillic and Greek script through FoldForMatching and compares the UTF-8
 * bytes that come back. The cases go beyond lowercasing: ß becomes ss, a ligature becomes its
 * letters and a final sigma the ordinary one, so a folded text can differ in length from its
 * source.
 */
#include <gtest/gtest.h>

#include "records/TextFolding.h"

namespace tabulon::records {
namespace {

TEST(TextFoldingTest, FoldsLetterCaseInEveryScriptAndAccentsWhenAsked) {
    // With ignoreAccents false, an accent is kept but brought to one form: E followed by a
    // combining acute gives the same two bytes as the single letter É does, those of é. With true,
    // both give a plain e. Expected values are written as bytes, so a result that merely looks
    // alike on screen fails.
    const struct Case {
        const char* text;
        bool ignoreAccents;
        const char* folded;
    } cases[] = {
        {"ABC xyz 123 !?", false, "abc xyz 123 !?"},
        {"", true, ""},
        {"Stra\xc3\x9f"
         "e",
         false, "strasse"},  // Straße
        {"STRASSE", false, "strasse"},
        {"\xd0\x9f\xd1\x91\xd1\x82\xd1\x80", false, "\xd0\xbf\xd1\x91\xd1\x82\xd1\x80"},  // Пётр
        {"\xd0\x9f\xd0\x81\xd0\xa2\xd0\xa0", false, "\xd0\xbf\xd1\x91\xd1\x82\xd1\x80"},  // ПЁТР
        {"\xd0\x9f\xd0\x81\xd0\xa2\xd0\xa0", true, "\xd0\xbf\xd0\xb5\xd1\x82\xd1\x80"},  // петр
        {"\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1", false,
         "\xcf\x89\xce\xbc\xce\xad\xce\xb3\xce\xb1"},  // Ωμέγα
        {"\xce\xa9\xce\x9c\xce\x88\xce\x93\xce\x91", false,
         "\xcf\x89\xce\xbc\xce\xad\xce\xb3\xce\xb1"},  // ΩΜΈΓΑ
        {"\xce\xa9\xce\x9c\xce\x88\xce\x93\xce\x91", true,
         "\xcf\x89\xce\xbc\xce\xb5\xce\xb3\xce\xb1"},  // ωμεγα
        {"\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82", false,
         "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x83"},  // λόγος: final sigma as σ
        {"\xc3\x89lodie", false, "\xc3\xa9lodie"},     // Élodie
        {"\xc3\x89lodie", true, "elodie"},
        {"E\xcc\x81lodie", false, "\xc3\xa9lodie"},  // the accent as a combining mark
        {"E\xcc\x81lodie", true, "elodie"},
        {"\xc4\xb0stanbul", true, "istanbul"},                        // İ
        {"\xef\xac\x81le", false, "file"},                            // the ligature ﬁ
        {"Caf\xc3\xa9 \xe2\x82\xac 5", true, "cafe \xe2\x82\xac 5"},  // not every sign is an accent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.ignoreAccents ? " ignoring accents" : ""));
        EXPECT_EQ(FoldForMatching(c.text, c.ignoreAccents), c.folded);
    }
}

}  // namespace
}  // namespace tabulon::records
