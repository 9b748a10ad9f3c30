#pragma once

#include <cstdint>

// The fixed codes of PKWare DCL implode streams, shared by whatever reads or
// writes them.
namespace tabulon::implode {

// Each code as its symbols' code lengths in symbol order, packed: a byte's
// low four bits are a length, its high four bits one less than the number of
// symbols in a row that have it. 256 literals, 16 lengths, 64 distances.
inline constexpr unsigned char kLiteralLengths[] = {
    11,  124, 8,   7,   28,  7,   188, 13,  76,  4,   10,  8,   12,  10,  12, 10, 8,  23, 8,  9,
    7,   6,   7,   8,   7,   6,   55,  8,   23,  24,  12,  11,  7,   9,   11, 12, 6,  7,  22, 5,
    7,   24,  6,   11,  9,   6,   7,   22,  7,   11,  38,  7,   9,   8,   25, 11, 8,  11, 9,  12,
    8,   12,  5,   38,  5,   38,  5,   11,  7,   5,   6,   21,  6,   10,  53, 8,  7,  24, 10, 27,
    44,  253, 253, 253, 252, 252, 252, 13,  12,  45,  12,  45,  12,  61,  12, 45, 44, 173};
inline constexpr unsigned char kLengthLengths[] = {2, 35, 36, 53, 38, 23};
inline constexpr unsigned char kDistanceLengths[] = {2, 20, 53, 230, 247, 151, 248};

// A match's length is its code's base plus that many bits that follow it.
inline constexpr std::uint16_t kLengthBase[16] = {3,  2,  4,  5,  6,  7,   8,   9,
                                                  10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr std::uint8_t kLengthExtraBits[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                      1, 2, 3, 4, 5, 6, 7, 8};
// The length that ends the stream instead of naming a match.
inline constexpr unsigned kEndLength = 519;

}  // namespace tabulon::implode
