#include <algorithm>

#include "CellTrim.h"
#include "ExportRun.h"
#include "ExportWriters.h"
#include "TextModeOutput.h"

namespace tabulon::writers {

namespace {

constexpr OutputMessages kHtmlMessages{"ERROR: HTML File couldn't be created.",
                                       "ERROR: HTML File couldn't be written."};

// A table's text is never read as markup: the four characters that could end
// an element, an attribute or an entity are written as entities.
void WriteEscaped(TextModeOutput& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            default: continue;
        }
        out.Write(text.substr(start, i - start));
        out.WriteLiteral(entity);
        start = i + 1;
    }
    out.Write(text.substr(start));
}

void WriteHeaderRow(TextModeOutput& out, const std::vector<DbfFieldDescriptor>& fields) {
    out.WriteLiteral("<tr bgcolor=\"#FDE7A2\">");
    for (const DbfFieldDescriptor& field : fields) {
        out.WriteLiteral("<td><B>");
        WriteEscaped(out, field.Name());
        out.WriteLiteral("</B></td>");
    }
    out.WriteLiteral("</tr>");
}

// A cell of white space only shows as a space; any other keeps its blanks.
void WriteRecordRow(TextModeOutput& out, const CellSlots& cells, std::int32_t rowCounter) {
    out.WriteLiteral(rowCounter % 2 == 0 ? "<tr bgcolor=\"#FFFFCC\">" : "<tr bgcolor=\"#FFCCCC\">");
    for (std::string_view cell : cells) {
        if (TrimWhiteSpace(cell).empty()) {
            out.WriteLiteral("<td>&nbsp;</td>");
        } else {
            out.WriteLiteral("<td>");
            WriteEscaped(out, cell);
            out.WriteLiteral("</td>");
        }
    }
    out.WriteLiteral("</tr>");
}

}  // namespace

ExportOutcome ExportToHtml(TableSource source, const std::string& outputPath, Reporter& reporter,
                           const ExportOptions& options) {
    WaitCursor waitCursor(reporter);
    StagedFile output(outputPath);
    ExportTable opened = OpenExportTable(std::move(source), output, kHtmlMessages, reporter);
    if (!opened.table) {
        return opened.failure;
    }
    const Table& table = *opened.table;
    TextModeOutput out(output.Descriptor());
    out.WriteLiteral(
        "<html><head><title>Table Data</title></head><body><h1><font color=\"#008080\">Table "
        "Data</font></h1><table border=\"0\">");
    WriteHeaderRow(out, table.Fields());
    // Counts down from the header's record count once per row written, so the
    // last row of a whole table is always the odd colour.
    std::int32_t rowCounter = table.Header().recordCount;
    const ScanEnd end =
        ScanSelectedRecords(table, options.rows, options.progress, [&](const CellSlots& cells) {
            WriteRecordRow(out, cells, rowCounter);
            --rowCounter;
            return true;
        });
    if (end == ScanEnd::Stopped) {
        return {ExportOutcome::End::Stopped};
    }
    out.WriteLiteral("</table></body></html>");
    const std::int32_t recordCount = static_cast<std::int32_t>(table.RecordCount());
    opened.table.reset();
    return FinishExport(out.Flush(), output, kHtmlMessages, reporter, options.progress,
                        recordCount);
}

}  // namespace tabulon::writers
