/*
 * Has a repaired copy of the first operand's table written to the last operand, then reports on
 * standard output, one tab-separated line for each change and each finding kept. When the copy is
 * refused, fails or is stopped, only a message is shown.
 */
#include "RepairCommand.h"

#include "CommandFailure.h"
#include "StandardOutput.h"
#include "export/RepairedCopy.h"

namespace tabulon {

bool RunRepair(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::string& path = invocation.operands.front();
    const std::string& out = invocation.operands.back();
    std::optional<Table> table = OpenCommandTable(path, reporter);
    if (!table) {
        return false;
    }
    const writers::RepairOutcome outcome = writers::WriteRepairedCopy(*table, out);
    using End = writers::RepairOutcome::End;
    if (outcome.end == End::Refused || outcome.end == End::Failed || outcome.end == End::Stopped) {
        reporter.ShowMessage(CommandFailure(out, outcome.reason));
        return false;
    }
    std::string lines;
    // Either sentence can still be followed by kept lines: nothing to mend does not mean that
    // nothing was found.
    if (outcome.end == End::NothingToMend) {
        lines = "nothing to mend\n";
    } else if (outcome.changes.empty()) {
        lines = "nothing to mend: copied as a plain table\n";
    }
    for (const writers::RepairChange& change : outcome.changes) {
        lines += std::string(FindingKindName(change.kind)) + '\t' + change.text + '\n';
    }
    // What a copy does not mend stays, values above all: said as check says it.
    for (const Finding& kept : outcome.kept) {
        lines += std::string(FindingKindName(kept.kind)) + "\tkept: " + kept.text + '\n';
    }
    StandardOutput output;
    // The work on the copy is over by now, so false here means only that its report could not be
    // written.
    if (!output.Write(lines) || !output.Flush()) {
        reporter.ShowMessage(output.FailureMessage());
        return false;
    }
    return true;
}

}  // namespace tabulon
