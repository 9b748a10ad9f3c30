#include "ExportRun.h"

#include "LoadTableLayout.h"

namespace tabulon::writers {

ExportTable OpenExportTable(TableSource source, const StagedFile& output,
                            const OutputMessages& messages, Reporter& reporter) {
    const auto tableFailed = [] {
        return ExportTable{std::nullopt, {ExportOutcome::End::TableFailed}};
    };
    const std::string path = source.Path();
    if (!CheckTablePath(path, reporter)) {
        return tableFailed();
    }
    Result<Table> opened = std::move(source).Open();
    if (!opened) {
        ReportTableError(reporter, opened.Error(), path);
        return tableFailed();
    }
    // Exporting onto the table itself would replace the table: the viewer
    // never writes a table.
    if (!output.IsOpen() || output.TargetIs(opened->Descriptor())) {
        reporter.ShowMessage(messages.notCreated);
        return {std::nullopt, {ExportOutcome::End::OutputFailed}};
    }
    std::optional<Table> table = Reported(ReadTableLayout(std::move(opened)), path, reporter);
    if (!table) {
        return tableFailed();
    }
    return {std::move(table), {ExportOutcome::End::Exported}};
}

ExportOutcome FinishExport(bool written, StagedFile& output, const OutputMessages& messages,
                           Reporter& reporter, ExportProgress* progress, std::int32_t recordCount) {
    if (written && progress && !progress->Continue(recordCount, recordCount)) {
        return {ExportOutcome::End::Stopped};
    }
    if (!written || !output.Commit()) {
        reporter.ShowMessage(messages.notWritten);
        return {ExportOutcome::End::OutputFailed};
    }
    return {ExportOutcome::End::Exported};
}

}  // namespace tabulon::writers
