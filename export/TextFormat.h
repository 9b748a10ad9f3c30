#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TextModeOutput.h"
#include "table/RecordScan.h"
#include "table/Table.h"

namespace tabulon::writers {

// A format written as text (the web page, CSV): a start, one row per selected
// record, an end. A row's bytes follow from its cells and its row counter,
// which counts down from the header's record count, one per row written
// before it. Rows formatted apart from the others, a chunk of the table on a
// thread, learn their counters only when the rows before them are written:
// a row's length never depends on its counter, so its bytes can be changed
// in place once the counter is known.
class TextFormat {
public:
    virtual ~TextFormat() = default;

    // The start, once the table's header and descriptors are read.
    virtual void WriteHead(TextModeOutput& out, const ClassicTable& table) const = 0;
    virtual void WriteRow(TextModeOutput& out, const CellSlots& cells,
                          std::int32_t rowCounter) const = 0;
    // The end, once every selected row is written.
    virtual void WriteTail(TextModeOutput& out) const = 0;
    // The first rows of bytes, row i starting at rowStarts[i], written with
    // counters from `from` down, become the rows with counters from `to` down.
    virtual void RenumberRows(char* bytes, const std::vector<std::size_t>& rowStarts,
                              std::size_t rows, std::int32_t from, std::int32_t to) const = 0;
};

}  // namespace tabulon::writers
