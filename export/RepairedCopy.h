#pragma once

#include <string>
#include <vector>

#include "table/Progress.h"
#include "table/Table.h"
#include "table/TableCheck.h"

namespace tabulon::writers {

// What a repaired copy changed, in check's kinds: "record-count", "header
// said 320, the copy holds 259".
struct RepairChange {
    FindingKind kind;
    std::string text;
};

// Whether a copy mends findings of this kind.
bool CopyMends(FindingKind kind);

struct RepairOutcome {
    enum class End { Written, NothingToMend, Refused, Failed, Stopped };
    End end = End::Failed;
    std::vector<RepairChange> changes;
    // What the copy keeps as it was: values are data and never "fixed".
    std::vector<Finding> kept;
    std::string reason;  // why it was refused or failed
};

// Writes a sound copy of a damaged table at outPath (and its memo file beside
// it, where the table has memo fields), with none of the findings a copy can
// mend: the record count set to the records the file holds whole, a cut-off
// last record left out, the header length and the terminator put right, the
// end-of-file mark written, deletion flags other than blank and * made
// blank, memo pointers to blocks the memo file lacks (or to a missing memo
// file) cleared, the memo file's next free block set right. Everything else
// is copied byte for byte. A table with nothing to mend gets no copy, but
// for one compressed or inside an archive, which is copied as a plain one. The
// copy is staged and put in place only when whole, and never onto the table,
// its companions or its memo file in any letter case. The progress hears
// the records copied and may stop the copy, which leaves an earlier file.
RepairOutcome WriteRepairedCopy(const Table& table, const std::string& outPath,
                                const Progress& progress = {});

}  // namespace tabulon::writers
