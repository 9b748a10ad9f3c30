#pragma once

#include <cstdint>

namespace tabulon {

// The first 32 bytes of a table file, with the widths and signedness the
// viewer reads them with: the record count, header length and record length
// are signed, so their top bit makes them negative.
struct DbfHeader {
    static constexpr int kSize = 32;

    std::uint8_t version = 0;  // only the low 7 bits name the version
    std::uint8_t year = 0;     // date stamp: year byte, month, day as stored
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::int32_t recordCount = 0;
    std::int16_t headerLength = 0;
    std::int16_t recordLength = 0;
    std::uint8_t languageDriver = 0;  // at offset 29: the code page of the texts, where set

    static DbfHeader FromBytes(const unsigned char (&bytes)[kSize]);

    int VersionNumber() const { return version & 0x7F; }
    bool IsSupportedVersion() const { return VersionNumber() == 3 || VersionNumber() == 4; }

    // (header length - 32) >> 5, the length widened from its signed 16 bits and
    // shifted as an unsigned 32-bit value: a length below 32 wraps to a count
    // from 134,216,703 to 134,217,727.
    std::uint32_t FieldCountFromHeaderLength() const {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(headerLength) - 32) >> 5;
    }

    // Records are read with the record length as the unsigned 16-bit value, so a
    // length of 32768 and more still reads whole records.
    std::uint16_t RecordLengthForReading() const {
        return static_cast<std::uint16_t>(recordLength);
    }
};

}  // namespace tabulon
