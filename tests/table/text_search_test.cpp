#include <gtest/gtest.h>

#include <random>

#include "PlainSearch.h"
#include "table/TextSearch.h"

namespace tabulon {
namespace {

using test::PlainlyContains;

// Every record FindRecord finds, from the first on, in records of equal length.
std::vector<std::size_t> FoundRecords(const TextSearch& search,
                                      const std::vector<std::string>& records) {
    const std::size_t count = records.size();
    const std::size_t length = count == 0 ? 0 : records[0].size();
    std::string bytes;
    for (const std::string& record : records) {
        EXPECT_EQ(record.size(), length);
        bytes += record;
    }
    std::vector<std::size_t> found;
    for (std::size_t i = search.FindRecord(bytes.data(), count, length); i < count;
         i = search.FindRecord(bytes.data(), count, length, i + 1)) {
        found.push_back(i);
    }
    return found;
}

struct SearchCase {
    const char* name;
    std::vector<std::string> records;  // all of one length
    std::string text;
    std::vector<std::size_t> found;
};

class TextSearchCaseTest : public testing::TestWithParam<SearchCase> {};

TEST_P(TextSearchCaseTest, FindsTheRecordsWhoseTextHoldsTheText) {
    const SearchCase& c = GetParam();
    const TextSearch search(c.text);
    EXPECT_EQ(FoundRecords(search, c.records), c.found);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        const std::string_view record = c.records[i];
        EXPECT_EQ(search.IsIn(record.substr(0, record.find('\0'))), PlainlyContains(record, c.text))
            << i;
    }
}

std::string Padded(std::string text, std::size_t length) {
    text.resize(length, ' ');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSearchCaseTest,
    testing::Values(
        SearchCase{
            "LettersInEitherCase", {" jones", " SMITH", " sMiTh", " smyth"}, "Smith", {1, 2}},
        SearchCase{"OnlyAToZHaveCase", {" \xC9T\xE9", " \xE9t\xE9"}, "\xE9T", {1}},
        // '@' and '`', '[' and '{' are a case bit apart but no letters.
        SearchCase{"NoOtherByteFolds", {" @[\\]^", " `{|}~"}, "`{", {1}},
        SearchCase{"FlagBelongsToTheText", {"*ann", " ann"}, "*a", {0}},
        SearchCase{"WholeRecord", {" ab", "xab"}, " AB", {0}},
        SearchCase{"AtTheRecordsEnd", {" abcxy", " abcde"}, "DE", {1}},
        SearchCase{"NeverAcrossTwoRecords", {" ab", "cd ", " bc"}, "bc", {2}},
        SearchCase{"EndsAtTheFirstNul", {std::string(" ab\0cd", 6), " abcd "}, "cd", {1}},
        SearchCase{"NotAcrossANul", {std::string(" ab\0cd", 6)}, std::string("b\0c", 3), {}},
        SearchCase{"EmptyTextIsInEveryRecord", {" a", std::string("\0b", 2)}, "", {0, 1}},
        SearchCase{"LongerThanARecord", {" ab", " ab"}, " ab ", {}},
        SearchCase{"OneByte", {" xyz", " XYZ", " abc"}, "y", {0, 1}},
        // Records longer than the 16 places tested at once, matches on
        // either side of those steps and at the very end.
        SearchCase{"PastSixteenBytes",
                   {Padded(" ", 15) + "needle" + Padded("", 29),
                    Padded(" ", 16) + "NEEDLE" + Padded("", 28), Padded(" ", 44) + "Needle",
                    Padded(" ", 50), Padded(" ", 43) + "needl" + "e ",
                    std::string(" ", 1) + std::string(2, '\0') + Padded("", 41) + "needle"},
                   "needle",
                   {0, 1, 2, 4}},
        // Blanks everywhere pass the end bytes' test; only the middle fails.
        SearchCase{"ManyCandidatesFewMatches",
                   {Padded(" ", 40), Padded(" ", 30) + " q " + Padded("", 7), Padded(" ", 40)},
                   " q ",
                   {1}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// Random records over the bytes that trip a case rule (letters of both cases,
// bytes a case bit away from them, accented letters, NUL): FindRecord from
// every record on gives what the plain rule gives.
TEST(TextSearchTest, AgreesWithThePlainRuleOnRandomRecords) {
    const std::string alphabet("aAbB@`[{ *\xE1\xC1\0", 13);
    std::mt19937 random(20240517);
    const auto pick = [&](std::size_t size, bool withNul) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) {
            bytes += alphabet[random() % (alphabet.size() - (withNul ? 0 : 1))];
        }
        return bytes;
    };
    for (int round = 0; round < 400; ++round) {
        const std::size_t length = 1 + random() % 40;
        const std::size_t count = random() % 30;
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) {
            bytes += pick(length, random() % 4 == 0);
        }
        const std::string text = pick(random() % 4, random() % 16 == 0);
        const TextSearch search(text);
        for (std::size_t from = 0; from <= count; ++from) {
            std::size_t expected = from;
            while (
                expected < count &&
                !PlainlyContains(std::string_view(bytes).substr(expected * length, length), text)) {
                ++expected;
            }
            ASSERT_EQ(search.FindRecord(bytes.data(), count, length, from), expected)
                << "round " << round << " from " << from;
        }
    }
}

}  // namespace
}  // namespace tabulon
