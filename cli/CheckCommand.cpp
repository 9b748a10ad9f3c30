#include "CheckCommand.h"

#include <cstdio>

#include "TableCheck.h"

namespace tabulon {

bool RunCheck(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::string& path = invocation.operands.back();
    const Result<std::vector<Finding>> findings = CheckTableFile(path);
    if (!findings) {
        reporter.ShowMessage(TableErrorMessage(findings.Error(), path));
        return false;
    }
    std::string out;
    for (const Finding& finding : *findings) {
        out += FindingKindName(finding.kind);
        out += '\t';
        out += finding.text;
        out += '\n';
    }
    const bool written =
        std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    return written && findings->empty();
}

}  // namespace tabulon
