// The implode decompressor on any bytes: the first three give the most output
// allowed, the rest is the stream. It never gives more than that most, nor
// holds its output, whatever the stream says.

#include <cstdint>
#include <string_view>

#include "table/Explode.h"

using namespace tabulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::uint64_t limit = data[0] | (std::uint64_t{data[1]} << 8) | (std::uint64_t{data[2]} << 16);
    const std::string_view stream(reinterpret_cast<const char*>(data + 3), size - 3);
    std::uint64_t total = 0;
    Explode(stream, limit, [&](const char*, std::size_t piece) {
        total += piece;
        if (piece > (std::size_t{1} << 20)) {
            __builtin_trap();  // pieces are handed on, never gathered
        }
        return true;
    });
    if (total > limit) {
        __builtin_trap();
    }
    return 0;
}
