#include <gtest/gtest.h>

#include "LocaleVariables.h"
#include "records/TextCollation.h"

namespace tabulon::records {
namespace {

TEST(TextCollationTest, OrdersTextsAsTheLanguageDoes) {
    const struct Case {
        const char* locale;
        const char* before;
        const char* after;
    } cases[] = {
        {"fr", "\xc3\x89lodie", "Emile"},              // É sorts with E
        {"fr", "eve", "\xc3\xa8ve"},                   // an accent counts after the letters
        {"en_US", "apple", "Banana"},                  // letter case only after the letters
        {"en_US", "a", "A"},                           // ... small letters first
        {"en_US", "r\xc3\xa9sum\xc3\xa9", "resumes"},  // accents only after the letters
        {"de", "\xc3\xa4pfel", "zebra"},               // German ä sorts with a
        {"sv", "zebra", "\xc3\xa4pple"},               // Swedish ä after z
        {"ru", "\xd1\x91\xd0\xb6", "\xd0\xb6\xd1\x83\xd0\xba"},  // ёж before жук
        {"el", "\xce\xac\xce\xbb\xcf\x86\xce\xb1",
         "\xce\x92\xce\xae\xcf\x84\xce\xb1"},  // άλφα, Βήτα
        {"root", "a", "b"},                    // ICU's root order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ": " + c.before + " < " + c.after);
        const TextCollation collation(c.locale);
        EXPECT_LT(collation.SortKey(c.before), collation.SortKey(c.after));
    }
}

TEST(TextCollationTest, TheSameTextHasTheSameKeyHoweverItsAccentsAreStored) {
    const TextCollation collation("fr");
    EXPECT_EQ(collation.SortKey("\xc3\x89lodie"), collation.SortKey("E\xcc\x81lodie"));
    EXPECT_NE(collation.SortKey("\xc3\x89lodie"), collation.SortKey("Elodie"));
    EXPECT_LT(collation.SortKey(""), collation.SortKey("a"));
    std::string appended = "prefix";
    collation.AppendSortKey("\xc3\x89lodie", appended);
    EXPECT_EQ(appended, "prefix" + collation.SortKey("\xc3\x89lodie"));
}

// Swedish sorts ä after z, the root order and German with a: which one the
// user's collation follows tells which locale it read.
TEST(TextCollationTest, TheUsersLocaleComesFromTheEnvironment) {
    const struct Case {
        const char* all;
        const char* collate;
        const char* lang;
        bool swedish;
    } cases[] = {
        {"sv_SE.UTF-8", nullptr, nullptr, true},
        {nullptr, "sv_SE.UTF-8", "de_DE.UTF-8", true},
        {"", "", "sv_SE", true},
        {"de_DE@euro", "sv_SE.UTF-8", nullptr, false},
        {"C", nullptr, "sv_SE.UTF-8", false},
        {"POSIX", nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.all ? c.all : "(unset)") +
                     " LC_COLLATE=" + (c.collate ? c.collate : "(unset)") +
                     " LANG=" + (c.lang ? c.lang : "(unset)"));
        const test::LocaleVariables variables(c.all, c.collate, c.lang);
        const TextCollation collation;
        EXPECT_EQ(collation.SortKey("\xc3\xa4pple") > collation.SortKey("zebra"), c.swedish);
    }
}

}  // namespace
}  // namespace tabulon::records
