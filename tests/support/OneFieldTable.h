#pragma once

#include <cstdint>
#include <string>

#include "TableBuilder.h"

namespace tabulon::test {

// A table of one field, V, and one record holding bytes in it; in Visual
// FoxPro's layout where asked, else dBase III's.
inline std::string OneFieldTable(bool visualFoxPro, char type, std::uint16_t length,
                                 std::uint8_t decimals, const std::string& bytes) {
    TableBuilder builder;
    if (visualFoxPro) {
        builder.version(0x30).backlink();
    }
    return builder.field("V", type, length, decimals).row({bytes}).bytes();
}

}  // namespace tabulon::test
