#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

// A field's value, typed. Texts stay in the table's code page until shown.
struct CellValue {
    enum class Kind {
        Null,        // a blank, an explicit null, a memo field that points to no memo
        Text,        // C, V, M text memos: bytes in the table's code page
        Number,      // N, F: the decimal text as the table holds it, normalised ("-0.5")
        Integer,     // I, +
        Currency,    // Y: integer is the amount times 10,000
        Double,      // B of Visual FoxPro, O of dBase 7
        Date,        // D
        DateTime,    // T, @: date and milliseconds since midnight
        Logical,     // L
        Binary,      // Q, G, P, W and binary memos
        Unreadable,  // not readable as its type: text holds the raw bytes, why says why
    };

    Kind kind = Kind::Null;
    std::string text;
    std::int64_t integer = 0;
    double number = 0;
    int year = 0, month = 0, day = 0;
    std::int64_t milliseconds = 0;  // of the day
    bool logical = false;
    const char* why = "";
    // A memo read only as far as its reader asked: text holds its first bytes.
    bool cut = false;
};

}  // namespace tabulon
