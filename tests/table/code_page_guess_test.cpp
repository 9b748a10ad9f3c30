/*
 * Checks how a code page is guessed from texts. The first tests encode known UTF-8 texts into a
 * page, hand the bare bytes to GuessCodePage and look at the ranking, its confidence and its
 * sample line. The later ones write such bytes into table files and check how the guess is weighed
 * against the page that the header or a .cpg names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoFileBuilder.h"
#include "TableBuilder.h"
#include "TempFolder.h"
#include "table/CodePageOfTexts.h"

namespace tabulon {
namespace {

using namespace test;

// Both lookups are used unchecked: the page must be one FindCodePage knows, and it must have all
// the characters of the texts.
std::vector<std::string> Encoded(const std::vector<std::string>& utf8, const char* page) {
    std::vector<std::string> texts;
    for (const std::string& text : utf8) {
        texts.push_back(*EncodeFromUtf8(text, *FindCodePage(page)));
    }
    return texts;
}

// The order matters: the first text is expected back as the sample line, and the one at index 4
// serves as the memo below.
const std::vector<std::string> kRussian = {"Москва", "Санкт-Петербург", "Новосибирск",
                                           "ООО «Ромашка»", "улица Ленина, дом 5"};

// The same Russian, Greek and Polish texts come in more than one page, so the guess has to follow
// from the bytes and not from the language.
TEST(CodePageGuessTest, RanksThePageTheTextsWereWrittenInFirst) {
    const struct {
        const char* page;
        std::vector<std::string> texts;
    } cases[] = {
        {"Windows-1251", kRussian},
        {"CP866", kRussian},
        {"KOI8-R", kRussian},
        {"UTF-8", kRussian},
        {"Windows-1253", {"Αθήνα", "Θεσσαλονίκη", "οδός Ερμού 12"}},
        {"CP737", {"Αθήνα", "Θεσσαλονίκη", "οδός Ερμού 12"}},
        {"Windows-1250", {"Łódź", "Kraków", "ulica Żółkiewskiego", "Gdańsk, Świętokrzyska"}},
        {"CP852", {"Łódź", "Kraków", "ulica Żółkiewskiego", "Gdańsk, Świętokrzyska"}},
        {"Windows-1255", {"ירושלים", "תל אביב", "חיפה"}},
        {"GBK", {"北京市海淀区", "上海市", "中国银行有限公司"}},
        {"Big5", {"臺北市", "中華民國", "國立臺灣大學"}},
        {"Shift_JIS", {"東京都千代田区", "株式会社ですか", "さくら"}},
        {"EUC-KR", {"서울특별시", "대한민국", "주식회사 한국"}},
    };
    for (const auto& c : cases) {
        const CodePageGuess guess = GuessCodePage(Encoded(c.texts, c.page));
        ASSERT_FALSE(guess.ranked.empty()) << c.page;
        const CodePageCandidate& best = guess.ranked.front();
        // Pages that read the sample alike cannot be told apart by it, so the page counts as found
        // if it is the best candidate or among those listed as alike.
        bool named = std::string(best.page->menuName) == c.page;
        for (const CodePageInfo* alike : best.alike) {
            named = named || std::string(alike->menuName) == c.page;
        }
        EXPECT_TRUE(named) << c.page << " read as " << best.page->menuName;
        EXPECT_TRUE(guess.confident) << c.page;
        // The sample line is the first text decoded with the best page, so it must equal the UTF-8
        // original.
        EXPECT_EQ(best.sampleLine, c.texts.front()) << c.page;
    }
}

TEST(CodePageGuessTest, TakesPagesThatReadTheSampleAlikeAsOne) {
    // ü is 0xFC in every Latin Windows page but the Baltic's neighbours.
    const CodePageGuess guess = GuessCodePage({"M\xFCller", "K\xF6ln"});
    ASSERT_FALSE(guess.ranked.empty());
    EXPECT_STREQ(guess.ranked.front().page->menuName, "Windows-1252");
    std::vector<std::string> alike;
    for (const CodePageInfo* page : guess.ranked.front().alike) {
        alike.push_back(page->menuName);
    }
    EXPECT_NE(std::find(alike.begin(), alike.end(), "Windows-1250"), alike.end());
    // Strictly lower scores: a page that reads the texts just as the first one does belongs in its
    // alike list and not in a rank of its own.
    for (std::size_t i = 1; i < guess.ranked.size(); ++i) {
        EXPECT_LT(guess.ranked[i].score, guess.ranked.front().score);
    }
}

// Without a byte above 0x7F there is nothing to tell the pages apart by, so the ranking stays
// empty, as it does for no texts at all.
TEST(CodePageGuessTest, GuessesNothingFromPlainAscii) {
    EXPECT_TRUE(GuessCodePage({"Oslo", "Bergen"}).ranked.empty());
    EXPECT_TRUE(GuessCodePage({}).ranked.empty());
}

TEST(CodePageGuessTest, IsNotConfidentWhereTwoPagesReadTheTextsAsWell) {
    // One letter: õ in CP850, ä in Windows-1252, and both are words.
    const CodePageGuess guess = GuessCodePage({"Rum\xE4nien"});
    // Two candidates are needed before a lack of confidence can mean a close call between pages.
    ASSERT_GE(guess.ranked.size(), 2u);
    EXPECT_FALSE(guess.confident);
}

// A table with a text memo: its field names, its texts and its memos are
// the sample; a code page the table names stands unless its texts cannot be
// in it.
TEST(CodePageOfTextsTest, GuessesWhereTheTableNamesNoPageOrAWrongOne) {
    TempFolder folder;
    MemoFileBuilder memo(MemoFileBuilder::Form::DBase3);
    // The number that memo() returns becomes the text of the NOTE cell, set to the right of its 10
    // characters below: 1 turns into nine blanks and a 1.
    const std::string note = std::to_string(memo.memo(Encoded(kRussian, "CP866")[4]));
    // Each call writes over the same two files, and only the language driver differs, so a change
    // in the outcome comes from that byte.
    const auto write = [&](std::uint8_t driver) {
        TableBuilder table;
        table.version(0x83).languageDriver(driver).field("CITY", 'C', 20).field("NOTE", 'M', 10);
        table.row({Encoded({"Тверь"}, "CP866")[0], std::string(10 - note.size(), ' ') + note});
        folder.write("t.dbt", memo.bytes());
        return folder.write("t.dbf", table.bytes());
    };
    const struct {
        std::uint8_t driver;
        const char* page;
        CodePageSource source;
    } cases[] = {
        {0x00, "CP866", CodePageSource::Guessed},
        {0x26, "CP866", CodePageSource::TableHeader},           // CP866 named
        {0xC9, "Windows-1251", CodePageSource::TableHeader},    // a wrong page, but every byte is one
    };
    for (const auto& c : cases) {
        Result<Table> table = Table::Open(write(c.driver));
        ASSERT_TRUE(table);
        // Best() gives the page the table names where that one stands, and the guess otherwise;
        // the source tells which of them it was.
        const CodePage best = ReadCodePageOfTexts(*table).Best();
        EXPECT_STREQ(best.info->menuName, c.page) << int(c.driver);
        EXPECT_EQ(best.source, c.source) << int(c.driver);
    }
    const std::vector<std::string> sample = SampleTexts(*Table::Open(write(0)));
    // Of two field names, a city and a memo, only two texts are taken, the second being the
    // memo's.
    ASSERT_EQ(sample.size(), 2u);
    EXPECT_EQ(sample[1], Encoded(kRussian, "CP866")[4]);
}

TEST(CodePageOfTextsTest, GuessesWhereUtf8ThatIsNotNamesUtf8) {
    TempFolder folder;
    TableBuilder table;
    table.languageDriver(0x00).field("CITY", 'C', 20);
    // In Windows-1251 the word begins with CC EE. In UTF-8 CC would need a byte from 80 to BF
    // after it, so these bytes cannot be the UTF-8 that the .cpg claims.
    table.row({Encoded({"Москва"}, "Windows-1251")[0]});
    const std::string path = folder.write("t.dbf", table.bytes());
    folder.write("t.cpg", "UTF-8");
    Result<Table> opened = Table::Open(path);
    ASSERT_TRUE(opened);
    const CodePageOfTexts read = ReadCodePageOfTexts(*opened);
    // The named page is still reported as it was found; only Best() turns to the guess.
    EXPECT_STREQ(read.named.info->menuName, "UTF-8");
    ASSERT_TRUE(read.guess);
    EXPECT_STREQ(read.Best().info->menuName, "Windows-1251");
}

}  // namespace
}  // namespace tabulon
