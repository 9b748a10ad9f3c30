#include "Explode.h"

#include <array>
#include <cstring>
#include <vector>

#include "ImplodeCodes.h"

namespace tabulon {

namespace {

using implode::kDistanceLengths;
using implode::kEndLength;
using implode::kLengthBase;
using implode::kLengthExtraBits;
using implode::kLengthLengths;
using implode::kLiteralLengths;

constexpr unsigned kLongestLiteralCode = 13;
constexpr unsigned kLongestLengthCode = 7;
constexpr unsigned kLongestDistanceCode = 8;

// A code read by table: indexed with the stream's next bits, each entry holds
// the symbol whose code those bits begin with and, above it, the code's
// length.
template <unsigned Bits>
struct CodeTable {
    std::array<std::uint16_t, std::size_t{1} << Bits> entries{};

    CodeTable(const unsigned char* packed, std::size_t packedSize) {
        std::array<std::uint8_t, 256> lengths{};
        std::size_t symbols = 0;
        for (std::size_t i = 0; i < packedSize; ++i) {
            for (unsigned run = 0; run <= unsigned(packed[i] >> 4) && symbols < lengths.size();
                 ++run) {
                lengths[symbols++] = packed[i] & 15;
            }
        }
        // Canonical codes: those of each length follow the shorter ones, and
        // within a length they go in symbol order.
        std::array<unsigned, 16> count{};
        for (std::size_t s = 0; s < symbols; ++s) {
            ++count[lengths[s]];
        }
        count[0] = 0;
        std::array<unsigned, 16> next{};
        unsigned code = 0;
        for (unsigned length = 1; length < 16; ++length) {
            code = (code + count[length - 1]) << 1;
            next[length] = code;
        }
        for (std::size_t s = 0; s < symbols; ++s) {
            const unsigned length = lengths[s];
            if (length == 0 || length > Bits) {
                continue;
            }
            const unsigned assigned = next[length]++;
            // The stream holds a code's bits inverted, its highest bit first.
            unsigned key = 0;
            for (unsigned i = 0; i < length; ++i) {
                key |= ((~assigned >> (length - 1 - i)) & 1u) << i;
            }
            for (std::size_t k = key; k < entries.size(); k += std::size_t{1} << length) {
                entries[k] = static_cast<std::uint16_t>(s | (length << 8));
            }
        }
    }
};

const CodeTable<kLongestLiteralCode>& LiteralCode() {
    static const CodeTable<kLongestLiteralCode> table(kLiteralLengths, sizeof kLiteralLengths);
    return table;
}
const CodeTable<kLongestLengthCode>& LengthCode() {
    static const CodeTable<kLongestLengthCode> table(kLengthLengths, sizeof kLengthLengths);
    return table;
}
const CodeTable<kLongestDistanceCode>& DistanceCode() {
    static const CodeTable<kLongestDistanceCode> table(kDistanceLengths,
                                                       sizeof kDistanceLengths);
    return table;
}

// The stream's bits, lowest bit of each byte first, read no further than its
// last byte.
class BitReader {
public:
    BitReader(const unsigned char* at, const unsigned char* end) : m_at(at), m_end(end) {}

    // Holds at least 56 bits after, unless the stream ends first.
    void Refill() {
        if (m_end - m_at >= 8) {
            std::uint64_t word = 0;
            for (int i = 7; i >= 0; --i) {
                word = (word << 8) | m_at[i];
            }
            m_bits |= word << m_count;
            m_at += (63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        while (m_count <= 56 && m_at < m_end) {
            m_bits |= std::uint64_t{*m_at++} << m_count;
            m_count += 8;
        }
    }
    bool Holds(unsigned count) const { return m_count >= count; }
    unsigned Peek(unsigned count) const {
        return static_cast<unsigned>(m_bits & ((std::uint64_t{1} << count) - 1));
    }
    void Drop(unsigned count) {
        m_bits >>= count;
        m_count -= count;
    }

private:
    const unsigned char* m_at;
    const unsigned char* m_end;
    std::uint64_t m_bits = 0;
    unsigned m_count = 0;
};

// The output, handed on in pieces, with the dictionary's reach of it kept
// for the matches.
class Output {
public:
    Output(std::uint64_t limit, const ExplodedPiece& piece)
        : m_buffer(kWindow + kPiece + kEndLength + kCopySlack), m_limit(limit), m_piece(piece) {}

    std::optional<ExplodeError> Put(char byte) {
        if (m_total == m_limit) {
            return ExplodeError::PastLimit;
        }
        m_buffer[m_at++] = byte;
        ++m_total;
        return m_at >= kWindow + kPiece ? HandOn() : std::nullopt;
    }

    std::optional<ExplodeError> Copy(unsigned distance, unsigned length) {
        if (distance > m_total) {
            return ExplodeError::TooFarBack;
        }
        if (length > m_limit - m_total) {
            return ExplodeError::PastLimit;
        }
        char* to = m_buffer.data() + m_at;
        const char* from = to - distance;
        if (distance >= kCopySlack) {
            // Eight bytes at a time never read a byte this copy has yet to
            // write, and the buffer has room for the last eight's overshoot.
            for (unsigned done = 0; done < length; done += kCopySlack) {
                std::memcpy(to + done, from + done, kCopySlack);
            }
        } else {
            for (unsigned i = 0; i < length; ++i) {
                to[i] = from[i];
            }
        }
        m_at += length;
        m_total += length;
        return m_at >= kWindow + kPiece ? HandOn() : std::nullopt;
    }

    std::optional<ExplodeError> Finish() {
        if (m_at > m_handedOn && !m_piece(m_buffer.data() + m_handedOn, m_at - m_handedOn)) {
            return ExplodeError::Stopped;
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t kWindow = 4096;
    static constexpr std::size_t kPiece = 256 * 1024;
    static constexpr unsigned kCopySlack = 8;

    std::optional<ExplodeError> HandOn() {
        if (!m_piece(m_buffer.data() + m_handedOn, m_at - m_handedOn)) {
            return ExplodeError::Stopped;
        }
        std::memmove(m_buffer.data(), m_buffer.data() + m_at - kWindow, kWindow);
        m_at = kWindow;
        m_handedOn = kWindow;
        return std::nullopt;
    }

    std::vector<char> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_handedOn = 0;
    std::uint64_t m_total = 0;
    std::uint64_t m_limit;
    const ExplodedPiece& m_piece;
};

// The symbol the next bits code by table, its code dropped; none when the
// stream ends inside it. The format's codes are complete, so any bits begin
// a code.
template <unsigned Bits>
std::optional<unsigned> Decode(BitReader& bits, const CodeTable<Bits>& table,
                               std::optional<ExplodeError>& error) {
    const std::uint16_t entry = table.entries[bits.Peek(Bits)];
    const unsigned length = entry >> 8;
    if (!bits.Holds(length)) {
        error = ExplodeError::CutShort;
        return std::nullopt;
    }
    bits.Drop(length);
    return entry & 0xFFu;
}

}  // namespace

bool IsImplodeHeader(unsigned char literals, unsigned char dictionary) {
    return literals <= 1 && dictionary >= 4 && dictionary <= 6;
}

std::optional<ExplodeError> Explode(std::string_view stream, std::uint64_t limit,
                                    const ExplodedPiece& piece) {
    if (stream.size() < 2) {
        return ExplodeError::CutShort;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    if (!IsImplodeHeader(bytes[0], bytes[1])) {
        return ExplodeError::BadHeader;
    }
    const bool codedLiterals = bytes[0] == 1;
    const unsigned dictionaryBits = bytes[1];
    const auto& literalCode = LiteralCode();
    const auto& lengthCode = LengthCode();
    const auto& distanceCode = DistanceCode();

    BitReader bits(bytes + 2, bytes + stream.size());
    Output output(limit, piece);
    std::optional<ExplodeError> error;
    for (;;) {
        // A token takes at most 30 bits: its flag, a match's length code and
        // extra bits, its distance code and low bits.
        bits.Refill();
        if (!bits.Holds(1)) {
            return ExplodeError::CutShort;
        }
        const bool match = bits.Peek(1) != 0;
        bits.Drop(1);
        if (!match) {
            unsigned literal = 0;
            if (codedLiterals) {
                const std::optional<unsigned> symbol = Decode(bits, literalCode, error);
                if (!symbol) {
                    return error;
                }
                literal = *symbol;
            } else {
                if (!bits.Holds(8)) {
                    return ExplodeError::CutShort;
                }
                literal = bits.Peek(8);
                bits.Drop(8);
            }
            if ((error = output.Put(static_cast<char>(literal)))) {
                return error;
            }
            continue;
        }
        const std::optional<unsigned> lengthSymbol = Decode(bits, lengthCode, error);
        if (!lengthSymbol) {
            return error;
        }
        const unsigned extra = kLengthExtraBits[*lengthSymbol];
        if (!bits.Holds(extra)) {
            return ExplodeError::CutShort;
        }
        const unsigned length = kLengthBase[*lengthSymbol] + bits.Peek(extra);
        bits.Drop(extra);
        if (length == kEndLength) {
            break;
        }
        // A match of two bytes reaches back at most 256 bytes: its distance
        // has two low bits, the others as many as the dictionary's size says.
        const unsigned lowBits = length == 2 ? 2 : dictionaryBits;
        const std::optional<unsigned> distanceSymbol = Decode(bits, distanceCode, error);
        if (!distanceSymbol) {
            return error;
        }
        if (!bits.Holds(lowBits)) {
            return ExplodeError::CutShort;
        }
        const unsigned distance = (*distanceSymbol << lowBits) + bits.Peek(lowBits) + 1;
        bits.Drop(lowBits);
        if ((error = output.Copy(distance, length))) {
            return error;
        }
    }
    return output.Finish();
}

}  // namespace tabulon
