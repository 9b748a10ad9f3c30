/*
 * Writes PKWare DCL streams and compresses whole buffers with them. Tokens become code words from
 * tables expanded on first use, and all their bits pass through one routine that fills bytes from
 * the lowest bit. The compressor looks for earlier matches through hash chains and hands the
 * writer either a match or a literal, then the end code. The last function wraps this for a table
 * file, leaving its header uncompressed.
 */
#include "ImplodeWriter.h"

#include <array>
#include <vector>

#include "table/ImplodeCodes.h"

namespace tabulon::test {

namespace {

using implode::kDistanceLengths;
using implode::kLengthBase;
using implode::kLengthExtraBits;
using implode::kLengthLengths;
using implode::kLiteralLengths;

// The longest match a length code and its extra bits can name.
constexpr unsigned kLongest = 518;

// The code's value is read from its highest bit down over length bits.
struct Codeword {
    unsigned code = 0;
    unsigned length = 0;
};

// Canonical codes, by length and then symbol, from the first code 0.
std::vector<Codeword> CodewordsOf(const unsigned char* runs, std::size_t size) {
    // Each byte describes a run of symbols: the high four bits hold the count less one, the low
    // four the code length, so 0x2B stands for three symbols of length 11.
    std::vector<Codeword> words;
    for (std::size_t i = 0; i < size; ++i) {
        for (unsigned n = 0; n <= unsigned(runs[i] >> 4); ++n) {
            words.push_back({0, runs[i] & 15u});
        }
    }
    // Lengths 1, 2 and 2 give the codes 0, 10 and 11 in binary: after the single one-bit code the
    // counter is 1, and the shift makes it 2 for the next length.
    unsigned code = 0;
    for (unsigned length = 1; length <= 15; ++length) {
        for (Codeword& word : words) {
            if (word.length == length) {
                word.code = code++;
            }
        }
        code <<= 1;
    }
    return words;
}

const std::vector<Codeword>& LiteralWords() {
    static const std::vector<Codeword> words = CodewordsOf(kLiteralLengths, sizeof kLiteralLengths);
    return words;
}
const std::vector<Codeword>& LengthWords() {
    static const std::vector<Codeword> words = CodewordsOf(kLengthLengths, sizeof kLengthLengths);
    return words;
}
const std::vector<Codeword>& DistanceWords() {
    static const std::vector<Codeword> words = CodewordsOf(kDistanceLengths, sizeof kDistanceLengths);
    return words;
}

}  // namespace

ImplodeWriter::ImplodeWriter(bool codedLiterals, unsigned dictionaryBits)
    : m_codedLiterals(codedLiterals), m_dictionaryBits(dictionaryBits) {
    // The stream opens with two bytes, the literal mode and the dictionary bits, which a reader
    // needs before any token.
    m_bytes.push_back(codedLiterals ? 1 : 0);
    m_bytes.push_back(static_cast<char>(dictionaryBits));
}

// Bits collect in m_pending until eight are there: 1 in one bit and then 2 in two bits leave 101
// in binary, which is 5, pending.
void ImplodeWriter::Bits(std::uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        m_pending |= ((value >> i) & 1u) << m_pendingCount;
        if (++m_pendingCount == 8) {
            m_bytes.push_back(static_cast<char>(m_pending));
            m_pending = 0;
            m_pendingCount = 0;
        }
    }
}

// A code goes out highest bit first, every bit inverted.
void ImplodeWriter::Code(unsigned code, unsigned length) {
    for (unsigned i = length; i-- > 0;) {
        Bits(((code >> i) & 1u) ^ 1u, 1);
    }
}

void ImplodeWriter::Literal(unsigned char byte) {
    // A 0 bit announces a literal, a 1 bit a match.
    Bits(0, 1);
    if (m_codedLiterals) {
        Code(LiteralWords()[byte].code, LiteralWords()[byte].length);
    } else {
        Bits(byte, 8);
    }
}

void ImplodeWriter::Length(unsigned length) {
    Bits(1, 1);
    // Walks down to the largest base not above the length. The first two symbols are out of order,
    // 0 standing for length 3 and 1 for length 2, so those lengths are set by hand below.
    unsigned symbol = 15;
    while (kLengthBase[symbol] > length) {
        --symbol;
    }
    if (length == 2) {
        symbol = 1;
    } else if (length == 3) {
        symbol = 0;
    }
    Code(LengthWords()[symbol].code, LengthWords()[symbol].length);
    Bits(length - kLengthBase[symbol], kLengthExtraBits[symbol]);
}

void ImplodeWriter::Match(unsigned distance, unsigned length) {
    Length(length);
    // The code carries the high part of distance - 1 and the plain bits the rest. With 6
    // dictionary bits, distance 100 and length 5 give 99: symbol 1, then 35 in six bits. A
    // two-byte match has only 2 low bits, so it reaches no further than 256.
    const unsigned low = length == 2 ? 2 : m_dictionaryBits;
    const unsigned value = distance - 1;
    const Codeword& word = DistanceWords()[value >> low];
    Code(word.code, word.length);
    Bits(value & ((1u << low) - 1), low);
}

std::string ImplodeWriter::Ended() {
    // The end code goes into the writer itself, so this should be called once, after the last
    // token.
    Length(implode::kEndLength);
    return Unended();
}

std::string ImplodeWriter::Unended() const {
    // Works on a copy, so the unfinished byte stays pending and writing can go on afterwards.
    std::string bytes = m_bytes;
    if (m_pendingCount > 0) {
        bytes.push_back(static_cast<char>(m_pending));
    }
    return bytes;
}

std::string Implode(std::string_view data, bool codedLiterals, unsigned dictionaryBits) {
    ImplodeWriter writer(codedLiterals, dictionaryBits);
    // 64 distance symbols times the low bits' range: 4096 bytes for 6 bits.
    const std::size_t window = std::size_t{64} << dictionaryBits;
    // The last position of each 3-byte prefix's hash, and each position's
    // previous one with the same hash.
    constexpr unsigned kHashBits = 15;
    constexpr int kTries = 16;
    std::vector<std::int64_t> last(std::size_t{1} << kHashBits, -1);
    std::vector<std::int64_t> previous(data.size(), -1);
    const auto hash = [&](std::size_t at) {
        const auto byte = [&](std::size_t i) { return unsigned(static_cast<unsigned char>(data[i])); };
        return ((byte(at) << 10) ^ (byte(at + 1) << 5) ^ byte(at + 2)) & ((1u << kHashBits) - 1);
    };
    const auto insert = [&](std::size_t at) {
        // The last two positions have no full three-byte prefix to hash.
        if (at + 3 <= data.size()) {
            const unsigned h = hash(at);
            previous[at] = last[h];
            last[h] = static_cast<std::int64_t>(at);
        }
    };
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (at + 3 <= data.size()) {
            std::int64_t candidate = last[hash(at)];
            for (int tries = 0; candidate >= 0 && tries < kTries; ++tries) {
                const std::size_t distance = at - static_cast<std::size_t>(candidate);
                // The chain runs from the nearest position to older ones, so every later candidate
                // would be too far as well.
                if (distance > window) {
                    break;
                }
                std::size_t length = 0;
                // Compares real bytes, since different prefixes can share a hash. The match may
                // run past at into its own output: "aaaaaa" becomes one literal and a match of
                // distance 1 and length 5.
                while (length < kLongest && at + length < data.size() &&
                       data[static_cast<std::size_t>(candidate) + length] == data[at + length]) {
                    ++length;
                }
                // On equal lengths the nearer candidate stays.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
                candidate = previous[static_cast<std::size_t>(candidate)];
            }
        }
        if (bestLength >= 3) {
            writer.Match(static_cast<unsigned>(bestDistance), static_cast<unsigned>(bestLength));
            // Positions inside the match are entered too, so later data can match from the middle
            // of it.
            for (std::size_t i = 0; i < bestLength; ++i) {
                insert(at + i);
            }
            at += bestLength;
        } else {
            writer.Literal(static_cast<unsigned char>(data[at]));
            insert(at);
            ++at;
        }
    }
    return writer.Ended();
}

std::string CompressedTableBytes(const std::string& table, bool codedLiterals,
                                 unsigned dictionaryBits) {
    // Bytes 8 and 9 of a .dbf hold the header length, low byte first: A1 00 is 161. The table must
    // have at least that many bytes.
    const std::size_t headerLength = static_cast<unsigned char>(table[8]) |
                                     (static_cast<unsigned>(static_cast<unsigned char>(table[9])) << 8);
    return table.substr(0, headerLength) + "\x5A\x3C\x96\x0F" +
           Implode(std::string_view(table).substr(headerLength), codedLiterals, dictionaryBits);
}

}  // namespace tabulon::test
