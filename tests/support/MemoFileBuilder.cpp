/*
 * Grows a memo file in one string that is kept a whole number of blocks long. The constructor lays
 * down the header, and each memo, framed as its form requires, or raw block is then appended,
 * padded with zeros and counted in the header's next free block. The bytes can be taken at any
 * point between additions.
 */
#include "MemoFileBuilder.h"

#include <algorithm>

namespace tabulon::test {

namespace {

std::string LittleEndian32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string BigEndian32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[3 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

}  // namespace

// dBase III has a fixed block size, so the argument is ignored there. For the other forms it must
// not be 0, since sizes are divided by it.
MemoFileBuilder::MemoFileBuilder(Form form, std::uint16_t blockSize)
    : m_form(form), m_blockSize(form == Form::DBase3 ? 512 : blockSize) {
    // FoxPro's header fills 512 bytes whatever the block size; dBase's the
    // first block.
    m_bytes.assign(m_form == Form::FoxPro ? std::max<std::size_t>(512, m_blockSize) : m_blockSize,
                   '\0');
    if (m_form == Form::FoxPro) {
        m_bytes[6] = static_cast<char>(m_blockSize >> 8);
        m_bytes[7] = static_cast<char>(m_blockSize & 0xFF);
    } else if (m_form == Form::DBase4) {
        m_bytes[20] = static_cast<char>(m_blockSize & 0xFF);
        m_bytes[21] = static_cast<char>(m_blockSize >> 8);
    }
    // Matters when FoxPro's block size does not divide 512: with blocks of 200 the header grows to
    // 600, so the first memo starts at block 3.
    const std::size_t padded = (m_bytes.size() + m_blockSize - 1) / m_blockSize * m_blockSize;
    m_bytes.resize(padded, '\0');
}

std::uint32_t MemoFileBuilder::append(const std::string& block) {
    // Exact, because the file always ends on a block boundary. With 64-byte blocks, 70 bytes added
    // after a 512-byte header start at block 8, fill two blocks and make 10 the next free one.
    const auto number = static_cast<std::uint32_t>(m_bytes.size() / m_blockSize);
    m_bytes += block;
    m_bytes.resize((m_bytes.size() + m_blockSize - 1) / m_blockSize * m_blockSize, '\0');
    const std::uint32_t next = static_cast<std::uint32_t>(m_bytes.size() / m_blockSize);
    m_bytes.replace(0, 4, m_form == Form::FoxPro ? BigEndian32(next) : LittleEndian32(next));
    return number;
}

std::uint32_t MemoFileBuilder::memo(const std::string& bytes, std::uint32_t type) {
    switch (m_form) {
        case Form::DBase3: return append(bytes + "\x1A\x1A");
        case Form::DBase4:
            // The explicit 4 keeps the trailing zero byte, which would otherwise end the literal.
            // The length includes these 8 leading bytes, so a 5-byte memo stores 13.
            return append(std::string("\xFF\xFF\x08\x00", 4) +
                          LittleEndian32(static_cast<std::uint32_t>(bytes.size() + 8)) + bytes);
        case Form::FoxPro:
            // Here the length counts the memo's bytes alone.
            return append(BigEndian32(type) +
                          BigEndian32(static_cast<std::uint32_t>(bytes.size())) + bytes);
    }
    return 0;
}

std::uint32_t MemoFileBuilder::rawBlock(const std::string& bytes) {
    return append(bytes);
}

std::string MemoFileBuilder::bytes() const {
    return m_bytes;
}

}  // namespace tabulon::test
