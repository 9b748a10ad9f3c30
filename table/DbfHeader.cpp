/*
 * Decodes the opening bytes of a table file, building its numbers byte by byte so that the
 * machine's own byte order does not matter.
 */
#include "DbfHeader.h"

namespace tabulon {

namespace {

std::uint16_t LittleEndian16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t LittleEndian32(const unsigned char* p) {
    // Each byte is widened before its shift, as a top byte of 0x80 or more would not fit a signed
    // int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

DbfHeader DbfHeader::FromBytes(const unsigned char (&bytes)[kSize]) {
    DbfHeader header;
    header.version = bytes[0];
    header.year = bytes[1];
    header.month = bytes[2];
    header.day = bytes[3];
    header.recordCount = static_cast<std::int32_t>(LittleEndian32(bytes + 4));
    header.headerLength = static_cast<std::int16_t>(LittleEndian16(bytes + 8));
    header.recordLength = static_cast<std::int16_t>(LittleEndian16(bytes + 10));
    header.languageDriver = bytes[29];
    return header;
}

}  // namespace tabulon
