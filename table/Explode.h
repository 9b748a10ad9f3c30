#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tabulon {

// Why a PKWare DCL "implode" stream could not be decompressed whole.
enum class ExplodeError {
    BadHeader,      // the first two bytes name no literal coding or dictionary size
    CutShort,       // the input ends before the stream's end code
    TooFarBack,     // a match reaching back before the output's start
    PastLimit,      // the output would grow past the most it may hold
    Stopped,        // the receiver of the output asked to stop
};

// Takes each piece of output in order; false stops the decompression.
using ExplodedPiece = std::function<bool(const char* bytes, std::size_t size)>;

// Whether the two bytes that open a stream can be an implode header: 0
// (literals stored as bytes) or 1 (literals coded), then a dictionary of
// 1, 2 or 4 KB (4, 5 or 6).
bool IsImplodeHeader(unsigned char literals, unsigned char dictionary);

// Decompresses stream, an implode stream, handing its output to piece in
// pieces of a few hundred kilobytes. Nothing past the stream's bytes is read,
// and at most limit bytes are produced: a longer output is an error, as the
// caller knows how much the stream may hold.
std::optional<ExplodeError> Explode(std::string_view stream, std::uint64_t limit,
                                    const ExplodedPiece& piece);

}  // namespace tabulon
