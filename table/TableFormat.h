#pragma once

#include <cstdint>

#include "DescriptorLayout.h"

namespace tabulon {

// The xBase programs whose tables the full reading opens, as the version byte
// (and, for dBase 7, the header's structure) tells them apart.
enum class TableFormat {
    DBase3,
    DBase4,
    DBase5,
    DBase7,
    FoxPro,
    FoxBase,
    VisualFoxPro,
    DBase2,   // its own header layout: not read
    Unknown,  // a version byte no layout uses: read as dBase III where it can be
};

// dBase 7 by its version byte 0x8C, or 0x04 with the header length of a
// dBase 7 field area (68 + 48 n + 1); level7Terminator is whether the byte
// before that header length is the 0x0D terminator.
TableFormat FormatOfVersion(std::uint8_t version, std::uint16_t headerLength,
                            bool level7Terminator);

// "Visual FoxPro", "dBase III", for messages and findings.
const char* FormatName(TableFormat format);

const DescriptorLayout& DescriptorLayoutOf(TableFormat format);

// Whether a length-4 memo field holds a little-endian block number (Visual
// FoxPro) rather than ten digits of text.
inline bool IsVisualFoxPro(TableFormat format) {
    return format == TableFormat::VisualFoxPro;
}

}  // namespace tabulon
