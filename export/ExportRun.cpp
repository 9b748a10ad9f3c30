#include "ExportRun.h"

namespace tabulon::writers {

std::optional<TableLayout> OpenExportTable(const std::string& tablePath, const StagedFile& output,
                                           const OutputMessages& messages, Reporter& reporter) {
    TableFile file = OpenTable(tablePath, reporter);
    if (!file) {
        return std::nullopt;
    }
    // Exporting onto the table itself would replace the table: the viewer
    // never writes a table.
    if (!output.IsOpen() || output.TargetIs(fileno(file.get()))) {
        reporter.ShowMessage(messages.notCreated);
        return std::nullopt;
    }
    return ReadTableLayout(std::move(file), tablePath, reporter);
}

bool FinishExport(bool written, StagedFile& output, const OutputMessages& messages,
                  Reporter& reporter, ExportProgress* progress, std::int32_t recordCount) {
    if (written && progress && !progress->Continue(recordCount, recordCount)) {
        return false;
    }
    if (!written || !output.Commit()) {
        reporter.ShowMessage(messages.notWritten);
        return false;
    }
    return true;
}

}  // namespace tabulon::writers
