#include "CheckCommand.h"

#include <cerrno>

#include "CommandFailure.h"
#include "StandardOutput.h"
#include "table/TableCheck.h"

namespace tabulon {

bool RunCheck(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::string& path = invocation.operands.back();
    errno = 0;
    const Result<std::vector<Finding>> findings = CheckTableFile(path);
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
