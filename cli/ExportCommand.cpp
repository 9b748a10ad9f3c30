#include "ExportCommand.h"

#include "ExportWriters.h"

namespace tabulon {

namespace {

struct ExportFormat {
    const char* name;
    bool (*write)(const std::string& tablePath, const std::string& outputPath, Reporter& reporter,
                  const writers::RowSelection& rows);
};

constexpr ExportFormat kFormats[] = {
    {"html", writers::ExportToHtml},
    {"csv", writers::ExportToCsv},
    {"xlsx", writers::ExportToExcel},
};

}  // namespace

bool RunExport(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::vector<std::string>& operands = invocation.operands;
    for (const ExportFormat& format : kFormats) {
        if (operands[0] == format.name) {
            return format.write(operands[1], operands[2], reporter,
                                writers::RowSelection::AllRows());
        }
    }
    reporter.ShowMessage("tabulon-cli: unknown export format " + operands[0] +
                         " (html, csv or xlsx)");
    return false;
}

}  // namespace tabulon
