/*
 * Turns raw descriptor bytes into field descriptors, taking the place of each part from the
 * layout, so that the same code serves both layouts.
 */
#include "DbfFieldDescriptor.h"

#include <cstring>

#include "FieldType.h"

namespace tabulon {

DbfFieldDescriptor DbfFieldDescriptor::FromBytes(const unsigned char* bytes,
                                                 const DescriptorLayout& layout) {
    DbfFieldDescriptor field;
    // The classic layout fills 11 of the 32 bytes and leaves the rest zero. A layout's nameSize
    // must not exceed the array.
    std::memcpy(field.name.data(), bytes, layout.nameSize);
    field.type = static_cast<char>(bytes[layout.typeAt]);
    field.length = bytes[layout.lengthAt];
    field.decimalCount = bytes[layout.decimalsAt];
    // The dBase 7 layout has -1 here, so flags stays 0.
    if (layout.flagsAt >= 0) {
        field.flags = bytes[layout.flagsAt];
    }
    return field;
}

std::vector<DbfFieldDescriptor> DescriptorsFromBytes(const unsigned char* bytes, std::size_t count,
                                                     const DescriptorLayout& layout) {
    std::vector<DbfFieldDescriptor> fields;
    fields.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        fields.push_back(DbfFieldDescriptor::FromBytes(bytes + i * layout.descriptorSize, layout));
    }
    return fields;
}

std::string_view DbfFieldDescriptor::Name() const {
    // The search is bounded because a name that fills the array has no NUL. The view returned
    // lasts only as long as the descriptor.
    const void* nul = std::memchr(name.data(), '\0', name.size());
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - name.data()) : name.size();
    return std::string_view(name.data(), length);
}

const char* DbfFieldDescriptor::TypeName() const {
    return FieldTypeOf(type).displayName;
}

}  // namespace tabulon
