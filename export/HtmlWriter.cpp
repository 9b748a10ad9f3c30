#include <optional>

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

class HtmlSink : public ExportSink {
public:
    bool Begin(const Table& table, const StagedFile& output, const ExportOptions&) override {
        m_out.emplace(output.Descriptor());
        m_out->WriteLiteral(
            "<html><head><title>Table Data</title></head><body><h1><font color=\"#008080\">Table "
            "Data</font></h1><table border=\"0\">");
        WriteHeaderRow(*m_out, table.Fields());
        m_rowCounter = table.Header().recordCount;
        return true;
    }
    bool Row(const CellSlots& cells) override {
        WriteRecordRow(*m_out, cells, m_rowCounter);
        --m_rowCounter;
        return true;
    }
    bool End(bool complete) override {
        if (!m_out) {
            return false;
        }
        if (complete) {
            m_out->WriteLiteral("</table></body></html>");
        }
        return m_out->Flush();
    }

private:
    std::optional<TextModeOutput> m_out;
    // Counts down from the header's record count once per row written, so the
    // last row of a whole table is always the odd colour.
    std::int32_t m_rowCounter = 0;
};

}  // namespace

ExportOutcome ExportToHtml(TableSource source, const std::string& outputPath, Reporter& reporter,
                           const ExportOptions& options) {
    HtmlSink sink;
    return RunExport(std::move(source), outputPath, reporter, options, kHtmlMessages, sink);
}

}  // namespace tabulon::writers
