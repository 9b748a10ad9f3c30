#include <algorithm>

#include "CellTrim.h"
#include "ExportRun.h"
#include "ExportWriters.h"
#include "TextModeOutput.h"

namespace tabulon::writers {

namespace {

constexpr OutputMessages kCsvMessages{"ERROR: CSV File couldn't be created.",
                                      "ERROR: CSV File couldn't be written."};

// Every item is quoted and carries its comma, the last of a line included. A
// quotation mark inside is doubled, so standard readers read the text back.
void WriteItem(TextModeOutput& out, std::string_view text) {
    out.WriteLiteral("\"");
    out.Write(text, '"');
    out.WriteLiteral("\",");
}

}  // namespace

ExportOutcome ExportToCsv(TableSource source, const std::string& outputPath, Reporter& reporter,
                          const ExportOptions& options) {
    WaitCursor waitCursor(reporter);
    StagedFile output(outputPath);
    ExportTable opened = OpenExportTable(std::move(source), output, kCsvMessages, reporter);
    if (!opened.table) {
        return opened.failure;
    }
    const Table& table = *opened.table;
    TextModeOutput out(output.Descriptor());
    for (const DbfFieldDescriptor& field : table.Fields()) {
        WriteItem(out, field.Name());
    }
    out.Write("\n");
    const ScanEnd end =
        ScanSelectedRecords(table, options.rows, options.progress, [&](const CellSlots& cells) {
            for (std::string_view cell : cells) {
                WriteItem(out, TrimWhiteSpace(cell));
            }
            out.Write("\n");
            return true;
        });
    if (end == ScanEnd::Stopped) {
        return {ExportOutcome::End::Stopped};
    }
    const std::int32_t recordCount = static_cast<std::int32_t>(table.RecordCount());
    opened.table.reset();
    return FinishExport(out.Flush(), output, kCsvMessages, reporter, options.progress, recordCount);
}

}  // namespace tabulon::writers
