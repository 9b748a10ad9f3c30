#include "DbfFieldDescriptor.h"

#include <cstring>

namespace tabulon {

namespace {

DbfFieldDescriptor FromBytes(const unsigned char* bytes, int nameSize, int typeAt, int lengthAt,
                             int decimalsAt) {
    DbfFieldDescriptor field;
    std::memcpy(field.name.data(), bytes, nameSize);
    field.type = static_cast<char>(bytes[typeAt]);
    field.length = bytes[lengthAt];
    field.decimalCount = bytes[decimalsAt];
    return field;
}

}  // namespace

DbfFieldDescriptor DbfFieldDescriptor::FromClassicBytes(const unsigned char* bytes) {
    return FromBytes(bytes, kClassicNameSize, 11, 16, 17);
}

DbfFieldDescriptor DbfFieldDescriptor::FromLevel7Bytes(const unsigned char* bytes) {
    return FromBytes(bytes, kLevel7NameSize, 32, 33, 34);
}

std::string_view DbfFieldDescriptor::Name() const {
    const void* nul = std::memchr(name.data(), '\0', name.size());
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - name.data()) : name.size();
    return std::string_view(name.data(), length);
}

const char* DbfFieldDescriptor::TypeName() const {
    switch (type) {
        case 'C': return "Character";
        case 'D': return "Date";
        case 'F': return "Floating point";
        case 'L': return "Logical";
        case 'M': return "Memo file .DBT Index";
        case 'N': return "Numeric";
        case 'P': return "Picture format";
        default: return "Unknown";
    }
}

}  // namespace tabulon
