/*
 * Carries an export from opening the table to committing the output. RunExport drives a sink
 * record by record, while RunTextExport chooses between such a sink and chunked writing by the
 * number of threads. Both pass through RunExportSteps, which opens the table and the staged
 * output, runs the given record writing, releases the table and then decides the outcome. The
 * staged file is committed at the very end, so a stop or failure on the way returns without a
 * commit.
 */
#include "ExportRun.h"

#include <functional>

#include "OutputGuard.h"
#include "ParallelTextExport.h"
#include "table/LoadTableLayout.h"

namespace tabulon::writers {

namespace {

// The table an export reads, or, when none, whose failure ended the export.
struct ExportTable {
    std::optional<ClassicTable> table;
    ExportOutcome failure;
};

ExportTable OpenExportTable(TableSource source, const StagedFile& output,
                            const OutputMessages& messages, Reporter& reporter) {
    const auto tableFailed = [] {
        return ExportTable{std::nullopt, {ExportOutcome::End::TableFailed}};
    };
    // Copied out first, because Open consumes the source and the path is still needed for messages
    // and the output check.
    const std::string path = source.Path();
    if (!CheckTablePath(path, reporter)) {
        return tableFailed();
    }
    Result<ClassicTable> opened = std::move(source).Open();
    if (!opened) {
        ReportTableError(reporter, opened.Error(), path);
        return tableFailed();
    }
    // An output path that names the table itself or one of its companions is refused, since
    // committing would replace the data being read. The output is checked after the table is
    // opened, so a table that can't be opened is the failure reported when both are bad.
    if (!output.IsOpen() || NamesTableOrCompanion(path, output.TargetPath())) {
        reporter.ShowMessage(messages.notCreated);
        return {std::nullopt, {ExportOutcome::End::OutputFailed}};
    }
    std::optional<ClassicTable> table =
        Reported(ReadTableLayout(std::move(opened)), path, reporter);
    if (!table) {
        return tableFailed();
    }
    return {std::move(table), {ExportOutcome::End::Exported}};
}

ExportOutcome FinishExport(bool written, StagedFile& output, const OutputMessages& messages,
                           Reporter& reporter, const Progress& progress, std::int32_t recordCount) {
    // Asks one last time with everything read, for instance 500 of 500, so a stop can still take
    // effect before the commit. An unset callback counts as consent.
    if (written && progress && !progress(recordCount, recordCount)) {
        return {ExportOutcome::End::Stopped};
    }
    // The order matters: Commit isn't tried on an output that wasn't fully written.
    if (!written || !output.Commit()) {
        reporter.ShowMessage(messages.notWritten);
        return {ExportOutcome::End::OutputFailed};
    }
    return {ExportOutcome::End::Exported};
}

// Writes the records of the opened table to the output; gives how the scan
// ended and sets written to whether every byte of the output was written.
using RecordWriting =
    std::function<ScanEnd(const ClassicTable& table, const StagedFile& output, bool& written)>;

ExportOutcome RunExportSteps(TableSource source, const std::string& outputPath, Reporter& reporter,
                             const ExportOptions& options, const OutputMessages& messages,
                             const RecordWriting& writeRecords) {
    WaitCursor waitCursor(reporter);
    StagedFile output(outputPath);
    ExportTable opened = OpenExportTable(std::move(source), output, messages, reporter);
    if (!opened.table) {
        return opened.failure;
    }
    bool written = false;
    const ScanEnd end = writeRecords(*opened.table, output, written);
    // Count, cut-short state and path are taken before the reset below, which destroys the table.
    // The cut-short state has to be asked after the scan, as it tells of the reading.
    const std::int32_t recordCount = static_cast<std::int32_t>(opened.table->RecordCount());
    const bool cutShort = opened.table->CutShortWhileRead();
    const std::string tablePath = opened.table->Path();
    opened.table.reset();
    // Tested before the cut-short state, so an export the user stopped ends without a message.
    if (end == ScanEnd::Stopped) {
        return {ExportOutcome::End::Stopped};
    }
    if (cutShort) {
        ReportTableError(reporter, TableError::CutShortWhileRead, tablePath);
        return {ExportOutcome::End::TableFailed};
    }
    // A scan that ended other than Complete counts as not written, even if the sink closed well.
    return FinishExport(written && end == ScanEnd::Complete, output, messages, reporter,
                        options.progress, recordCount);
}

// A text format's rows written one by one as the scan hands them over.
class TextFormatSink : public ExportSink {
public:
    explicit TextFormatSink(const TextFormat& format) : m_format(format) {}

    bool Begin(const ClassicTable& table, const StagedFile& output, const ExportOptions&) override {
        m_out.emplace(output.Descriptor());
        m_format.WriteHead(*m_out, table);
        // Rows are numbered downwards from the header's record count: with 500 records the first
        // row written gets 500 and the next 499.
        m_rowCounter = table.Header().recordCount;
        return true;
    }
    bool Row(const CellSlots& cells) override {
        m_format.WriteRow(*m_out, cells, m_rowCounter);
        --m_rowCounter;
        return true;
    }
    bool End(bool complete) override {
        if (!m_out) {
            return false;
        }
        // The tail is left out of an unfinished text, but the output is flushed either way and
        // that result decides whether it was written.
        if (complete) {
            m_format.WriteTail(*m_out);
        }
        return m_out->Flush();
    }

private:
    const TextFormat& m_format;
    std::optional<TextModeOutput> m_out;
    std::int32_t m_rowCounter = 0;
};

}  // namespace

ExportOutcome RunExport(TableSource source, const std::string& outputPath, Reporter& reporter,
                        const ExportOptions& options, const OutputMessages& messages,
                        ExportSink& sink) {
    return RunExportSteps(std::move(source), outputPath, reporter, options, messages,
                          [&](const ClassicTable& table, const StagedFile& output, bool& written) {
                              const ScanEnd end =
                                  sink.Begin(table, output, options)
                                      ? ScanSelectedRecords(table, options.rows, options.progress,
                                                            [&sink](const CellSlots& cells) {
                                                                return sink.Row(cells);
                                                            })
                                      : ScanEnd::Refused;
                              // End is called even when Begin refused, so the sink can close what
                              // it opened. It learns whether the scan was complete, and its answer
                              // becomes written.
                              written = sink.End(end == ScanEnd::Complete);
                              return end;
                          });
}

ExportOutcome RunTextExport(TableSource source, const std::string& outputPath, Reporter& reporter,
                            const ExportOptions& options, const OutputMessages& messages,
                            const TextFormat& format) {
    // With one thread or fewer, rows go through the sink in scan order. Otherwise
    // WriteTextInChunks writes straight to the output's descriptor and sets written itself.
    if (options.plan.threads <= 1) {
        TextFormatSink sink(format);
        return RunExport(std::move(source), outputPath, reporter, options, messages, sink);
    }
    return RunExportSteps(std::move(source), outputPath, reporter, options, messages,
                          [&](const ClassicTable& table, const StagedFile& output, bool& written) {
                              return WriteTextInChunks(table, options, format, output.Descriptor(),
                                                       written);
                          });
}

}  // namespace tabulon::writers
