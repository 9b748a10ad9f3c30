// The implode decompressor against the tests' own implode writer: round
// trips in every coding and dictionary size, and streams damaged in each way
// a file can be.

#include <gtest/gtest.h>

#include <random>

#include "ImplodeWriter.h"
#include "table/Explode.h"
#include "table/ImplodeCodes.h"

namespace tabulon {
namespace {

using test::Implode;
using test::ImplodeWriter;

struct Exploded {
    std::optional<ExplodeError> error;
    std::string bytes;
    std::size_t pieces = 0;
};

Exploded ExplodeAll(const std::string& stream, std::uint64_t limit = 1u << 26) {
    Exploded out;
    out.error = Explode(stream, limit, [&](const char* bytes, std::size_t size) {
        out.bytes.append(bytes, size);
        ++out.pieces;
        return true;
    });
    return out;
}

// Records as a table holds them: blank-padded names and numbers, repeated
// with small changes, so matches of every length and distance occur.
std::string RecordLikeBytes(std::size_t records, unsigned seed) {
    std::mt19937 random(seed);
    const char* names[] = {"MOBILE", "BALDWIN", "FAYETTE", "MADISON", "CULLMAN", "LAUDERDALE"};
    std::string bytes;
    for (std::size_t i = 0; i < records; ++i) {
        char record[72];
        std::snprintf(record, sizeof record, " %08u%-12s%-5s%19.13f%8u", unsigned(random() % 99999999),
                      names[random() % 6], random() % 2 ? "AL" : "SP", double(random() % 400) / 7,
                      unsigned(i));
        bytes += record;
    }
    return bytes;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

// A slip in the tables the decoder and the writer share would still round
// trip; a code that leaves bit patterns unused or gives one to two symbols
// cannot be the format's.
TEST(ExplodeTest, EachFixedCodeIsACompletePrefixCodeOfItsSymbols) {
    struct Code {
        const char* what;
        const unsigned char* packed;
        std::size_t size;
        std::size_t symbols;
    };
    const Code codes[] = {
        {"literals", implode::kLiteralLengths, sizeof implode::kLiteralLengths, 256},
        {"lengths", implode::kLengthLengths, sizeof implode::kLengthLengths, 16},
        {"distances", implode::kDistanceLengths, sizeof implode::kDistanceLengths, 64},
    };
    for (const Code& code : codes) {
        std::size_t symbols = 0;
        std::uint32_t space = 0;  // in units of 2^-15 of all bit patterns
        for (std::size_t i = 0; i < code.size; ++i) {
            const unsigned run = (code.packed[i] >> 4) + 1u;
            const unsigned length = code.packed[i] & 15u;
            ASSERT_GE(length, 1u) << code.what;
            symbols += run;
            space += run * (1u << (15 - length));
        }
        EXPECT_EQ(symbols, code.symbols) << code.what;
        EXPECT_EQ(space, 1u << 15) << code.what;
    }
    // The last length code with all its extra bits is the end code.
    EXPECT_EQ(implode::kLengthBase[15] + (1u << implode::kLengthExtraBits[15]) - 1,
              implode::kEndLength);
}

TEST(ExplodeTest, GivesBackWhatTheWriterImploded) {
    struct Case {
        const char* what;
        std::string data;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"one byte", "x"},
        {"records", RecordLikeBytes(2000, 1)},
        {"every byte value", RandomBytes(5000, 2)},
        {"one byte repeated, matches overlapping themselves", std::string(100000, ' ')},
        // More than a piece of output, so matches reach back across the
        // pieces it is handed on in.
        {"records past a piece", RecordLikeBytes(12000, 3)},
    };
    for (const Case& c : cases) {
        for (const bool coded : {false, true}) {
            for (const unsigned dictionary : {4u, 5u, 6u}) {
                SCOPED_TRACE(std::string(c.what) + (coded ? ", coded" : ", stored") +
                             ", dictionary " + std::to_string(dictionary));
                const std::string stream = Implode(c.data, coded, dictionary);
                const Exploded out = ExplodeAll(stream);
                EXPECT_FALSE(out.error);
                EXPECT_EQ(out.bytes, c.data);
            }
        }
    }
}

TEST(ExplodeTest, ReadsEveryLengthAndTheFarthestDistanceOfEachDictionary) {
    for (const unsigned dictionary : {4u, 5u, 6u}) {
        const unsigned farthest = 64u << dictionary;
        std::string expected = RandomBytes(farthest, dictionary);
        ImplodeWriter writer(true, dictionary);
        for (const char byte : expected) {
            writer.Literal(static_cast<unsigned char>(byte));
        }
        // A two-byte match reaches back 256 bytes at most; the others the
        // dictionary's size. Every length from 2 to 518 once.
        for (unsigned length = 2; length <= 518; ++length) {
            const unsigned distance = length == 2 ? 256 : farthest;
            writer.Match(distance, length);
            for (unsigned i = 0; i < length; ++i) {
                expected.push_back(expected[expected.size() - distance]);
            }
        }
        const Exploded out = ExplodeAll(writer.Ended());
        EXPECT_FALSE(out.error) << "dictionary " << dictionary;
        EXPECT_EQ(out.bytes, expected) << "dictionary " << dictionary;
    }
}

TEST(ExplodeTest, RefusesADamagedStreamWithItsReason) {
    const std::string records = RecordLikeBytes(300, 4);
    const std::string sound = Implode(records, true);
    ImplodeWriter tooFar(false, 6);
    tooFar.Literal('a');
    tooFar.Match(2, 3);
    ImplodeWriter noEnd(false, 6);
    noEnd.Literal('a');
    struct Case {
        const char* what;
        std::string stream;
        std::uint64_t limit;
        ExplodeError error;
    };
    const Case cases[] = {
        {"empty", "", 100, ExplodeError::CutShort},
        {"a header only", std::string("\0\6", 2), 100, ExplodeError::CutShort},
        {"literals neither stored nor coded", std::string("\2\6\0\0", 4), 100,
         ExplodeError::BadHeader},
        {"a dictionary of 8 KB", std::string("\0\7\0\0", 4), 100, ExplodeError::BadHeader},
        {"a match before the first byte", tooFar.Ended(), 100, ExplodeError::TooFarBack},
        {"no end code", noEnd.Unended(), 100, ExplodeError::CutShort},
        {"cut in the middle", sound.substr(0, sound.size() / 2), records.size(),
         ExplodeError::CutShort},
        {"more than the limit", sound, records.size() - 1, ExplodeError::PastLimit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExplodeAll(c.stream, c.limit).error, c.error) << c.what;
    }
    EXPECT_FALSE(ExplodeAll(sound, records.size()).error) << "a limit of the output exactly";
}

TEST(ExplodeTest, EveryCutOfAStreamEndsWithAnError) {
    const std::string records = RecordLikeBytes(200, 5);
    for (const bool coded : {false, true}) {
        const std::string stream = Implode(records, coded);
        for (std::size_t size = 0; size < stream.size(); ++size) {
            const Exploded out = ExplodeAll(stream.substr(0, size), records.size());
            ASSERT_TRUE(out.error) << "cut at " << size;
            EXPECT_EQ(*out.error, ExplodeError::CutShort) << "cut at " << size;
            EXPECT_EQ(out.bytes, records.substr(0, out.bytes.size())) << "cut at " << size;
        }
    }
}

TEST(ExplodeTest, AStreamOfLongMatchesStopsAtTheLimitWithoutGrowing) {
    // A few kilobytes that would give gigabytes: the limit stops them, and the
    // output was handed on in pieces, not held.
    ImplodeWriter writer(false, 6);
    writer.Literal('x');
    for (int i = 0; i < 20000; ++i) {
        writer.Match(1, 518);
    }
    std::size_t largestPiece = 0;
    std::uint64_t total = 0;
    const std::optional<ExplodeError> error =
        Explode(writer.Ended(), 5000000, [&](const char*, std::size_t size) {
            largestPiece = std::max(largestPiece, size);
            total += size;
            return true;
        });
    EXPECT_EQ(error, ExplodeError::PastLimit);
    EXPECT_LE(largestPiece, std::size_t{1} << 20);
    EXPECT_LE(total, 5000000u);
}

TEST(ExplodeTest, StopsWhenItsReceiverAsks) {
    const std::string records = RecordLikeBytes(12000, 6);
    std::size_t pieces = 0;
    const std::optional<ExplodeError> error =
        Explode(Implode(records), records.size(), [&](const char*, std::size_t) {
            ++pieces;
            return false;
        });
    EXPECT_EQ(error, ExplodeError::Stopped);
    EXPECT_EQ(pieces, 1u);
}

}  // namespace
}  // namespace tabulon
