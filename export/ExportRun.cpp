#include "ExportRun.h"

namespace tabulon::writers {

std::optional<TableLayout> OpenExportTable(const std::string& tablePath, const StagedFile& output,
                                           const OutputMessages& messages, Reporter& reporter) {
    TableFile file = OpenTable(tablePath, reporter);
    if (!file) {
        return std::nullopt;
    }
    if (!output.IsOpen()) {
        reporter.ShowMessage(messages.notCreated);
        return std::nullopt;
    }
    return ReadTableLayout(std::move(file), tablePath, reporter);
}

bool FinishExport(bool written, StagedFile& output, const OutputMessages& messages,
                  Reporter& reporter) {
    if (!written || !output.Commit()) {
        reporter.ShowMessage(messages.notWritten);
        return false;
    }
    return true;
}

}  // namespace tabulon::writers
