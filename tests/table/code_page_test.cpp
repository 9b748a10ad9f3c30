/*
 * Checks how a table's text encoding is found and applied. Three lookups, by language driver byte,
 * by .cpg text and by name, lead to a CodePageInfo, and detection ranks the .cpg file above the
 * header byte, with a default last. The page found then sets up a TextDecoder, which turns a
 * table's bytes into UTF-8, or goes to EncodeFromUtf8 for the way back. Decoding replaces bytes it
 * can't read, while encoding gives up the whole text. A decoder may be shared between threads,
 * which one test puts under load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "table/CodePage.h"

namespace tabulon {
namespace {

using test::TempFolder;

// A null page, which is how the lookups say they found nothing, becomes "none", so the tables of
// cases can expect a miss in the same column as a label.
std::string LabelOf(const CodePageInfo* page) {
    return page ? page->label : "none";
}

TEST(CodePageTest, LanguageDriverBytes) {
    // The last three bytes, 0x00, 0xF0 and 0x69, must find no page at all. Several bytes may share
    // one page: 0x03 and 0x57 both give 1252, 0x65 and 0x26 both give 866.
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x01, "437"},  {0x02, "850"},  {0x03, "1252"}, {0x57, "1252"}, {0x64, "852"},
        {0x65, "866"},  {0x66, "865"},  {0x67, "861"},  {0xC8, "1250"}, {0xC9, "1251"},
        {0xCA, "1254"}, {0xCB, "1253"}, {0x7D, "1255"}, {0x7E, "1256"}, {0x7C, "874"},
        {0x4D, "936"},  {0x26, "866"},  {0x00, "none"}, {0xF0, "none"}, {0x69, "none"}};
    for (const auto& [driver, label] : cases) {
        // The cast prints the byte as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(LabelOf(CodePageOfLanguageDriver(driver)), label) << int(driver);
    }
}

TEST(CodePageTest, CpgTexts) {
    // Letter case, a trailing line break and a prefix such as ANSI, CP, windows- or OEM must not
    // matter. A number alone works too, even 88591 for ISO-8859-1, but an unknown number like 9999
    // finds nothing and gets no default here.
    const std::pair<const char*, const char*> cases[] = {{"UTF-8", "UTF-8"},
                                                         {"utf-8\r\n", "UTF-8"},
                                                         {"UTF8", "UTF-8"},
                                                         {"65001", "UTF-8"},
                                                         {"1252", "1252"},
                                                         {"ANSI 1251", "1251"},
                                                         {"CP1250", "1250"},
                                                         {"windows-1253", "1253"},
                                                         {"OEM 866", "866"},
                                                         {"437", "437"},
                                                         {"ISO-8859-1", "ISO-8859-1"},
                                                         {"88591", "ISO-8859-1"},
                                                         {"ISO 8859-15", "ISO-8859-15"},
                                                         {"GB2312", "936"},
                                                         {"", "none"},
                                                         {"EBCDIC", "none"},
                                                         {"9999", "none"}};
    for (const auto& [text, label] : cases) {
        EXPECT_EQ(LabelOf(CodePageOfCpgText(text)), label) << text;
    }
}

TEST(CodePageTest, CpgFileBesideTheTableComesFirst) {
    TempFolder folder;
    const std::string table = folder.write("roads.dbf", "");
    // No .cpg file exists yet, so the header byte decides: 0x02 is 850, and 0x00, which names no
    // page, falls through to the default 1252.
    EXPECT_EQ(DescribeCodePage(DetectCodePage(table, 0x02)),
              "Code page 850 (from the table header)");
    EXPECT_EQ(DescribeCodePage(DetectCodePage(table, 0x00)), "Code page 1252 (default)");
    // The header byte stays 0x02 from here on, so a change in the answer can only come from the
    // .cpg file.
    folder.write("roads.cpg", "ANSI 1251\n");
    EXPECT_EQ(DescribeCodePage(DetectCodePage(table, 0x02)), "Code page 1251 (from the .cpg file)");
    // A .cpg text that names no page counts as absent: the answer goes back to the header's 850,
    // not to the default.
    folder.write("roads.cpg", "no such thing");
    EXPECT_EQ(DescribeCodePage(DetectCodePage(table, 0x02)),
              "Code page 850 (from the table header)");
    EXPECT_EQ(DescribeCodePage({FindCodePage("UTF-8"), CodePageSource::Chosen}),
              "Code page UTF-8 (chosen in View > Encoding)");
}

TEST(TextDecoderTest, DecodesEachCodePagesBytes) {
    const struct {
        const char* page;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"CP437", "\x82t\x82", "\xC3\xA9t\xC3\xA9"},                   // été
        {"CP850", "\x9B\xD0", "\xC3\xB8\xC3\xB0"},                     // øð
        {"CP866", "\x8F\xE0\xA8", "\xD0\x9F\xD1\x80\xD0\xB8"},         // При
        {"Windows-1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},  // При
        {"Windows-1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},  // café €
        {"Windows-1255", "\xE0\xE1", "\xD7\x90\xD7\x91"},              // אב
        {"UTF-8", "\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        // The lookup's result is dereferenced unchecked, so each name in the cases must be one
        // that FindCodePage knows.
        TextDecoder decoder(*FindCodePage(c.page));
        EXPECT_EQ(decoder.ToUtf8(c.bytes), c.utf8) << c.page;
    }
}

TEST(TextDecoderTest, UndecodableBytesBecomeReplacementsAndNothingIsCut) {
    const std::string replacement = "\xEF\xBF\xBD";
    TextDecoder cp1252(*FindCodePage("Windows-1252"));
    // Windows-1252 gives 0x81 no character, so that one byte becomes U+FFFD and its neighbours
    // stay.
    EXPECT_EQ(cp1252.ToUtf8("a\x81z"), "a" + replacement + "z");
    TextDecoder utf8(*FindCodePage("UTF-8"));
    // 0xC3 opens a two-byte sequence, but "(" can't continue it. Only the 0xC3 is replaced, and
    // decoding resumes at the "(" instead of swallowing it.
    EXPECT_EQ(utf8.ToUtf8("a\xC3(z"), "a" + replacement + "(z");
    // The text ends after two bytes of a three-byte sequence. Each leftover byte gets its own
    // replacement, hence two.
    EXPECT_EQ(utf8.ToUtf8("ab\xE2\x82"), "ab" + replacement + replacement);
    // The explicit length 3 keeps the zero byte in the string; built from the literal alone it
    // would end at "a".
    EXPECT_EQ(utf8.ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    TextDecoder sjis(*FindCodePage("Shift_JIS"));
    EXPECT_EQ(sjis.ToUtf8("x\x82\xA0y"), "x\xE3\x81\x82y");  // あ
}

// The pages that decode through iconv, with one decoder used by every core at
// once: each text must come out as it does alone, however the calls interleave.
TEST(TextDecoderTest, OneDecoderDecodesOnEveryCoreAtOnce) {
    const struct {
        const char* page;
        std::vector<std::string> texts;
    } cases[] = {
        {"UTF-8",
         {"caf\xC3\xA9", "a\xC3(z", "ab\xE2\x82", "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC",
          std::string(3000, 'x') + "\xE3\x81\x82", std::string(700, '\xC3')}},
        {"Shift_JIS",
         {"x\x82\xA0y", "\x93\xFA\x96\x7B", "\x82", "\xB1\xB2\xB3 \x81",
          std::string(1500, '\x88') + "\x9F", "plain"}},
    };
    // hardware_concurrency may return 0 when it can't tell, and fewer than two threads would
    // interleave nothing.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The expected texts come from a separate decoder used by one thread, so the shared one
        // starts the threads without having decoded anything.
        std::vector<std::string> alone;
        {
            const TextDecoder decoder(*FindCodePage(c.page));
            for (const std::string& text : c.texts) {
                alone.push_back(decoder.ToUtf8(text));
            }
        }
        const TextDecoder shared(*FindCodePage(c.page));
        // Each thread counts its mismatches in its own element, so no lock is needed; the counts
        // are read only after every join.
        std::vector<int> wrong(cores, 0);
        std::vector<std::thread> threads;
        for (unsigned core = 0; core < cores; ++core) {
            // The loop's counter is captured by value because it moves on while the thread runs.
            // The rest is captured by reference and outlives the threads, which are joined in the
            // same scope.
            threads.emplace_back([&, core] {
                std::string out;
                for (int round = 0; round < 400; ++round) {
                    for (std::size_t i = 0; i < c.texts.size(); ++i) {
                        out.clear();
                        // The offset starts the threads on different texts: with six texts, thread
                        // 1 goes through 1, 2, 3, 4, 5, 0 while thread 0 begins at 0.
                        shared.AppendUtf8(c.texts[(i + core) % c.texts.size()], out);
                        wrong[core] += out != alone[(i + core) % c.texts.size()];
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(wrong, std::vector<int>(cores, 0));
    }
}

TEST(TextEncoderTest, EncodesOnlyWhatTheCodePageHolds) {
    EXPECT_EQ(EncodeFromUtf8("caf\xC3\xA9", *FindCodePage("Windows-1252")), "caf\xE9");
    EXPECT_EQ(EncodeFromUtf8("\xD0\x9F", *FindCodePage("CP866")), "\x8F");
    // U+041F is Cyrillic and has no place in Windows-1252. The answer is no text at all, not one
    // with a substitute character.
    EXPECT_EQ(EncodeFromUtf8("\xD0\x9F", *FindCodePage("Windows-1252")), std::nullopt);
    // Input that is not valid UTF-8 is refused in the same way, here for its unfinished last
    // sequence.
    EXPECT_EQ(EncodeFromUtf8("bad \xC3", *FindCodePage("Windows-1252")), std::nullopt);
}

}  // namespace
}  // namespace tabulon
