#pragma once

#include "TableBuilder.h"

namespace tabulon::test {

// Names in Windows-1252 (Zoë, Émile, Ève), a number, a date and a logical of
// each kind, a deleted record and a record of blanks.
inline TableBuilder People() {
    return TableBuilder()
        .field("NAME", 'C', 10)
        .field("AMOUNT", 'N', 8, 2)
        .field("BORN", 'D', 8)
        .field("ACTIVE", 'L', 1)
        .row({"Zo\xeb", "  -12.50", "20240517", "T"})
        .row({"\xc9mile", "     3.5", "19991231", "F"})
        .deletedRow({"adam", "     100", "20240518", "T"})
        .row({"\xc8ve", "", "", "?"})
        .row({"eve", "    0.25", "20240517", "F"});
}

}  // namespace tabulon::test
