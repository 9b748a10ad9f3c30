#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

// A field as the full reading knows it: where it lies in a record and, in
// Visual FoxPro tables, which bits of the record's _NullFlags speak for it.
struct Column {
    std::string name;  // the descriptor's name bytes up to the first NUL
    char type = 0;
    // For C fields the length byte plus 256 times the decimal-count byte, as
    // FoxPro and Clipper store long texts; for the others the length byte.
    std::uint32_t length = 0;
    std::uint8_t decimals = 0;
    std::uint8_t flags = 0;  // Visual FoxPro: 0x01 system, 0x02 nullable, 0x04 binary
    std::size_t offset = 0;  // in the record; the deletion flag is at 0
    std::size_t stored = 0;  // bytes of it the record holds: cut at the record's end
    int nullBit = -1;        // its bit in _NullFlags when it may be null
    int varLengthBit = -1;   // V and Q: the bit set when the value is shorter than the field
    bool hidden = false;     // _NullFlags, which no listing shows
};

}  // namespace tabulon
