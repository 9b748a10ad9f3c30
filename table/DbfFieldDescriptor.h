#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

// One field descriptor. The classic layout is 32 bytes (an 11-byte name, the
// type letter at 11, length at 16, decimal count at 17); dBase 7 tables use 48
// bytes (a 32-byte name, type at 32, length at 33, decimal count at 34).
struct DbfFieldDescriptor {
    static constexpr int kClassicSize = 32;
    static constexpr int kClassicNameSize = 11;
    static constexpr int kLevel7Size = 48;
    static constexpr int kLevel7NameSize = 32;

    std::array<char, kLevel7NameSize> name{};  // zero-filled past the stored name bytes
    char type = 0;
    std::uint8_t length = 0;
    std::uint8_t decimalCount = 0;

    static DbfFieldDescriptor FromClassicBytes(const unsigned char* bytes);
    static DbfFieldDescriptor FromLevel7Bytes(const unsigned char* bytes);

    // The name up to its first NUL.
    std::string_view Name() const;
    // The display name of the type letter, compared case-sensitively.
    const char* TypeName() const;
};

}  // namespace tabulon
