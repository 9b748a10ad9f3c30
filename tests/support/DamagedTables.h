#pragma once

// The tables the check's and the repair's tests plant their damage in.

#include <cstdint>
#include <string>
#include <vector>

#include "MemoFileBuilder.h"
#include "TableBuilder.h"

namespace tabulon::test {

// A record is 19 bytes and the header 161: three records, one deleted, one blank.
inline TableBuilder FourFieldPeople() {
    return TableBuilder()
        .field("NAME", 'C', 6)
        .field("AGE", 'N', 3)
        .field("BORN", 'D', 8)
        .field("OK", 'L', 1)
        .row({"Ann", " 42", "19820314", "T"})
        .deletedRow({"Bob", "  7", "20171231", "F"})
        .row({});
}

// A table of a name and a memo field, a record for each memo pointer.
inline TableBuilder MemoTable(std::uint8_t version, const std::vector<std::string>& pointers) {
    TableBuilder table;
    table.version(version).field("NAME", 'C', 4).field("NOTES", 'M', 10);
    for (const std::string& pointer : pointers) {
        table.row({"x", pointer});
    }
    return table;
}

// Memo files of the memos given, which start at block 1 in dBase's forms and
// at block 8 in FoxPro's of 64-byte blocks; then, where given, a block of raw
// bytes.
inline std::string MemoFileOf(MemoFileBuilder::Form form, const std::vector<std::string>& memos,
                              const std::string& rawBlock = {}) {
    MemoFileBuilder memo(form, form == MemoFileBuilder::Form::FoxPro ? 64 : 512);
    for (const std::string& text : memos) {
        memo.memo(text);
    }
    if (!rawBlock.empty()) {
        memo.rawBlock(rawBlock);
    }
    return memo.bytes();
}

}  // namespace tabulon::test
