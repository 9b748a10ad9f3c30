#include "CheckCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "CommandFailure.h"
#include "StandardOutput.h"
#include "records/TableChange.h"
#include "table/TableCheck.h"

namespace tabulon {

namespace {

// What a program appending to the table leaves for a moment: a last record
// being written, a count not yet raised.
bool MayBeGrowing(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
        return finding.kind == FindingKind::Truncated || finding.kind == FindingKind::RecordCount;
    });
}

}  // namespace

bool RunCheck(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::string& path = invocation.operands.back();
    using namespace std::chrono_literals;
    const records::FileLook before = records::LookAtFile(path);
    errno = 0;
    Result<std::vector<Finding>> findings = CheckTableFile(path);
    // A table being written is checked again once it has been still a
    // second: what it says then is the table's, not the writer's moment.
    if (findings && MayBeGrowing(*findings) && records::WaitUntilStill(path, before, 1s, 10s)) {
        errno = 0;
        findings = CheckTableFile(path);
    }
    if (!findings) {
        const int openErrno = errno;
        reporter.ShowMessage(
            CommandFailure(path, TableFailureReason(findings.Error(), path, openErrno)));
        return false;
    }
    std::string out;
    for (const Finding& finding : *findings) {
        out += FindingKindName(finding.kind);
        out += '\t';
        out += finding.text;
        out += '\n';
    }
    StandardOutput output;
    if (!output.Write(out) || !output.Flush()) {
        reporter.ShowMessage(output.FailureMessage());
        return false;
    }
    return findings->empty();
}

}  // namespace tabulon
