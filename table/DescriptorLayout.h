#pragma once

namespace tabulon {

// Where a table's field descriptors lie and where each descriptor keeps its
// parts. The classic layout serves dBase III and IV, FoxPro and most writers;
// dBase 7 has a longer header and longer names.
struct DescriptorLayout {
    const char* name;
    int fieldsAt;  // offset of the first descriptor in the file
    int descriptorSize;
    int nameSize;
    int typeAt;
    int lengthAt;
    int decimalsAt;
    int flagsAt;  // none (-1) where the layout keeps no field flags
};

inline constexpr DescriptorLayout kClassicLayout{"classic", 32, 32, 11, 11, 16, 17, 18};
inline constexpr DescriptorLayout kLevel7Layout{"dBase 7", 68, 48, 32, 32, 33, 34, -1};

}  // namespace tabulon
