#include <cstring>

#include "CellTrim.h"
#include "ExportRun.h"
#include "ExportWriters.h"
#include "TextFormat.h"

namespace tabulon::writers {

namespace {

constexpr OutputMessages kHtmlMessages{"ERROR: HTML File couldn't be created.",
                                       "ERROR: HTML File couldn't be written."};

// A row's colour is its only chunk that depends on its counter, and the two
// openings are as long as each other, so a row changes colour in place.
constexpr char kEvenRow[] = "<tr bgcolor=\"#FFFFCC\">";
constexpr char kOddRow[] = "<tr bgcolor=\"#FFCCCC\">";
static_assert(sizeof kEvenRow == sizeof kOddRow);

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
    out.WriteLiteral(rowCounter % 2 == 0 ? kEvenRow : kOddRow);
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

class HtmlFormat : public TextFormat {
public:
    void WriteHead(TextModeOutput& out, const ClassicTable& table) const override {
        out.WriteLiteral(
            "<html><head><title>Table Data</title></head><body><h1><font color=\"#008080\">Table "
            "Data</font></h1><table border=\"0\">");
        WriteHeaderRow(out, table.Fields());
    }
    // The last row of a whole table is always the odd colour.
    void WriteRow(TextModeOutput& out, const CellSlots& cells,
                  std::int32_t rowCounter) const override {
        WriteRecordRow(out, cells, rowCounter);
    }
    void WriteTail(TextModeOutput& out) const override {
        out.WriteLiteral("</table></body></html>");
    }
    void RenumberRows(char* bytes, const std::vector<std::size_t>& rowStarts, std::size_t rows,
                      std::int32_t from, std::int32_t to) const override {
        if ((from - to) % 2 == 0) {
            return;
        }
        for (std::size_t i = 0; i < rows; ++i) {
            char* opening = bytes + rowStarts[i];
            const bool even = std::memcmp(opening, kEvenRow, sizeof kEvenRow - 1) == 0;
            std::memcpy(opening, even ? kOddRow : kEvenRow, sizeof kEvenRow - 1);
        }
    }
};

}  // namespace

ExportOutcome ExportToHtml(TableSource source, const std::string& outputPath, Reporter& reporter,
                           const ExportOptions& options) {
    const HtmlFormat format;
    return RunTextExport(std::move(source), outputPath, reporter, options, kHtmlMessages, format);
}

}  // namespace tabulon::writers
