#include "CellTrim.h"
#include "ExportRun.h"
#include "ExportWriters.h"
#include "TextFormat.h"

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

class CsvFormat : public TextFormat {
public:
    void WriteHead(TextModeOutput& out, const ClassicTable& table) const override {
        for (const DbfFieldDescriptor& field : table.Fields()) {
            WriteItem(out, field.Name());
        }
        out.Write("\n");
    }
    void WriteRow(TextModeOutput& out, const CellSlots& cells, std::int32_t) const override {
        for (std::string_view cell : cells) {
            WriteItem(out, TrimWhiteSpace(cell));
        }
        out.Write("\n");
    }
    void WriteTail(TextModeOutput&) const override {}
    // A line is the same wherever it is.
    void RenumberRows(char*, const std::vector<std::size_t>&, std::size_t, std::int32_t,
                      std::int32_t) const override {}
};

}  // namespace

ExportOutcome ExportToCsv(TableSource source, const std::string& outputPath, Reporter& reporter,
                          const ExportOptions& options) {
    const CsvFormat format;
    return RunTextExport(std::move(source), outputPath, reporter, options, kCsvMessages, format);
}

}  // namespace tabulon::writers
