#include "TableFormat.h"

namespace tabulon {

TableFormat FormatOfVersion(std::uint8_t version, std::uint16_t headerLength,
                            bool level7Terminator) {
    switch (version) {
        case 0x02: return TableFormat::DBase2;
        case 0x03:
        case 0x83: return TableFormat::DBase3;
        case 0x04: {
            const int fieldsAt = kLevel7Layout.fieldsAt;
            const bool level7Length =
                headerLength >= fieldsAt + 1 &&
                (headerLength - fieldsAt - 1) % kLevel7Layout.descriptorSize == 0;
            return level7Length && level7Terminator ? TableFormat::DBase7 : TableFormat::DBase4;
        }
        case 0x7B:
        case 0x8B:
        case 0x8E:
        case 0x43:
        case 0x63:
        case 0xCB: return TableFormat::DBase4;
        case 0x05: return TableFormat::DBase5;
        case 0x8C: return TableFormat::DBase7;
        case 0xF5: return TableFormat::FoxPro;
        case 0xFB: return TableFormat::FoxBase;
        case 0x30:
        case 0x31:
        case 0x32: return TableFormat::VisualFoxPro;
        default: return TableFormat::Unknown;
    }
}

const char* FormatName(TableFormat format) {
    switch (format) {
        case TableFormat::DBase3: return "dBase III";
        case TableFormat::DBase4: return "dBase IV";
        case TableFormat::DBase5: return "dBase 5";
        case TableFormat::DBase7: return "dBase 7";
        case TableFormat::FoxPro: return "FoxPro 2";
        case TableFormat::FoxBase: return "FoxBASE";
        case TableFormat::VisualFoxPro: return "Visual FoxPro";
        case TableFormat::DBase2: return "dBase II";
        case TableFormat::Unknown: break;
    }
    return "unknown";
}

const DescriptorLayout& DescriptorLayoutOf(TableFormat format) {
    return format == TableFormat::DBase7 ? kLevel7Layout : kClassicLayout;
}

}  // namespace tabulon
