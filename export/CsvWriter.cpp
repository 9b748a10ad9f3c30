#include <optional>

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

class CsvSink : public ExportSink {
public:
    bool Begin(const Table& table, const StagedFile& output, const ExportOptions&) override {
        m_out.emplace(output.Descriptor());
        for (const DbfFieldDescriptor& field : table.Fields()) {
            WriteItem(*m_out, field.Name());
        }
        m_out->Write("\n");
        return true;
    }
    bool Row(const CellSlots& cells) override {
        for (std::string_view cell : cells) {
            WriteItem(*m_out, TrimWhiteSpace(cell));
        }
        m_out->Write("\n");
        return true;
    }
    bool End(bool) override { return m_out && m_out->Flush(); }

private:
    std::optional<TextModeOutput> m_out;
};

}  // namespace

ExportOutcome ExportToCsv(TableSource source, const std::string& outputPath, Reporter& reporter,
                          const ExportOptions& options) {
    CsvSink sink;
    return RunExport(std::move(source), outputPath, reporter, options, kCsvMessages, sink);
}

}  // namespace tabulon::writers
