/*
 * Turns a table's version byte into its format and checks that the traits table has a row for
 * each. Only 0x04 needs more than the byte: the caller's flag splits it between dBase 7 and dBase
 * IV.
 */
#include "TableFormat.h"

namespace tabulon {

// Unknown must stay the last enumerator: its value 8 plus 1 gives the 9 rows. TraitsOf indexes by
// enumerator, so rows must also keep the enum's order.
static_assert(sizeof kFormatTraits / sizeof kFormatTraits[0] ==
                  static_cast<std::size_t>(TableFormat::Unknown) + 1,
              "one row of traits per format");

TableFormat FormatOfVersion(std::uint8_t version, bool level7FieldArea) {
    switch (version) {
        case 0x02: return TableFormat::DBase2;
        case 0x03:
        case 0x83: return TableFormat::DBase3;
        case 0x04: return level7FieldArea ? TableFormat::DBase7 : TableFormat::DBase4;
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

}  // namespace tabulon
