#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DescriptorLayout.h"

namespace tabulon {

// One field descriptor, as read with the layout of its table.
struct DbfFieldDescriptor {
    static constexpr int kLongestName = kLevel7Layout.nameSize;

    std::array<char, kLongestName> name{};  // zero-filled past the stored name bytes
    char type = 0;
    std::uint8_t length = 0;
    std::uint8_t decimalCount = 0;
    std::uint8_t flags = 0;  // where the layout keeps them

    static DbfFieldDescriptor FromBytes(const unsigned char* bytes, const DescriptorLayout& layout);

    // The name up to its first NUL.
    std::string_view Name() const;
    // The display name of the type letter, compared case-sensitively.
    const char* TypeName() const;
};

// The first count descriptors of bytes, which hold them back to back.
std::vector<DbfFieldDescriptor> DescriptorsFromBytes(const unsigned char* bytes, std::size_t count,
                                                     const DescriptorLayout& layout);

}  // namespace tabulon
