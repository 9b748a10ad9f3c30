#include "ExportRun.h"

#include "LoadTableLayout.h"

namespace tabulon::writers {

namespace {

// The table an export reads, or, when none, whose failure ended the export.
struct ExportTable {
    std::optional<Table> table;
    ExportOutcome failure;
};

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
                           Reporter& reporter, ExportProgress* progress,
                           std::int32_t recordCount) {
    if (written && progress && !progress->Continue(recordCount, recordCount)) {
        return {ExportOutcome::End::Stopped};
    }
    if (!written || !output.Commit()) {
        reporter.ShowMessage(messages.notWritten);
        return {ExportOutcome::End::OutputFailed};
    }
    return {ExportOutcome::End::Exported};
}

}  // namespace

ExportOutcome RunExport(TableSource source, const std::string& outputPath, Reporter& reporter,
                        const ExportOptions& options, const OutputMessages& messages,
                        ExportSink& sink) {
    WaitCursor waitCursor(reporter);
    StagedFile output(outputPath);
    ExportTable opened = OpenExportTable(std::move(source), output, messages, reporter);
    if (!opened.table) {
        return opened.failure;
    }
    const Table& table = *opened.table;
    const ScanEnd end =
        sink.Begin(table, output, options)
            ? ScanSelectedRecords(table, options.rows, options.progress,
                                  [&sink](const CellSlots& cells) { return sink.Row(cells); })
            : ScanEnd::Refused;
    const bool written = sink.End(end == ScanEnd::Complete);
    const std::int32_t recordCount = static_cast<std::int32_t>(table.RecordCount());
    opened.table.reset();
    if (end == ScanEnd::Stopped) {
        return {ExportOutcome::End::Stopped};
    }
    return FinishExport(written && end == ScanEnd::Complete, output, messages, reporter,
                        options.progress, recordCount);
}

}  // namespace tabulon::writers
