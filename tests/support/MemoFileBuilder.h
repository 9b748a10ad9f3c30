#pragma once

#include <cstdint>
#include <string>

namespace tabulon::test {

// Builds memo files byte by byte: the .dbt of dBase III (512-byte blocks, each
// memo ending at 0x1A), the .dbt of dBase IV and 7 (the block size at offset
// 20; each memo starts FF FF 08 00 and a little-endian length counting those
// 8 bytes) and the .fpt of FoxPro (the big-endian block size at offset 6;
// each memo starts with its big-endian type and length).
class MemoFileBuilder {
public:
    enum class Form { DBase3, DBase4, FoxPro };

    explicit MemoFileBuilder(Form form, std::uint16_t blockSize = 512);

    // Adds a memo and gives the number of the block it starts at. type is
    // FoxPro's: 1 text, 0 picture, 2 object.
    std::uint32_t memo(const std::string& bytes, std::uint32_t type = 1);
    // Bytes written as they are from the next free block on, for damaged
    // blocks; gives the block's number.
    std::uint32_t rawBlock(const std::string& bytes);

    std::string bytes() const;

private:
    std::uint32_t append(const std::string& block);

    Form m_form;
    std::uint16_t m_blockSize;
    std::string m_bytes;  // the header, then the blocks
};

}  // namespace tabulon::test
