#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon::test {

// Writes PKWare DCL implode streams token by token: literal bytes (coded with
// the format's fixed literal code or stored as they are) and matches, then
// the end code. Free of the test framework, so the benchmarks use it too.
class ImplodeWriter {
public:
    ImplodeWriter(bool codedLiterals, unsigned dictionaryBits);

    void Literal(unsigned char byte);
    // distance from 1; a match of two bytes reaches back at most 256.
    void Match(unsigned distance, unsigned length);
    // Any bits, lowest first, for a damaged stream.
    void Bits(std::uint32_t value, unsigned count);
    // The stream with its end code, its last byte's unused bits 0.
    std::string Ended();
    // The stream as far as written, without the end code.
    std::string Unended() const;

    unsigned DictionaryBits() const { return m_dictionaryBits; }

private:
    void Code(unsigned code, unsigned length);
    void Length(unsigned length);

    bool m_codedLiterals;
    unsigned m_dictionaryBits;
    std::string m_bytes;
    std::uint32_t m_pending = 0;
    unsigned m_pendingCount = 0;
};

// data imploded with the longest matches a short search of the dictionary
// finds, literals between them.
std::string Implode(std::string_view data, bool codedLiterals = false,
                    unsigned dictionaryBits = 6);

// A table's file as DATASUS publishes it: the header of table (a .dbf's
// bytes) as it stands, a 4-byte check value, then the records (and whatever
// follows them) imploded.
std::string CompressedTableBytes(const std::string& table, bool codedLiterals = false,
                                 unsigned dictionaryBits = 6);

}  // namespace tabulon::test
