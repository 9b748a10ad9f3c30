#include "ExportCommand.h"

#include "ExportWriters.h"

namespace tabulon {

namespace {

struct ExportFormat {
    const char* name;
    bool (*write)(const std::string& tablePath, const std::string& outputPath, Reporter& reporter,
                  const writers::ExportOptions& options);
};

constexpr ExportFormat kFormats[] = {
    {"html", writers::ExportToHtml},
    {"csv", writers::ExportToCsv},
    {"xlsx", writers::ExportToExcel},
};

const ExportFormat* FindFormat(const std::string& name) {
    for (const ExportFormat& format : kFormats) {
        if (name == format.name) {
            return &format;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> CheckExportOperands(const Invocation& invocation) {
    if (FindFormat(invocation.operands[0])) {
        return std::nullopt;
    }
    return "unknown export format " + invocation.operands[0] + " (html, csv or xlsx)";
}

bool RunExport(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::vector<std::string>& operands = invocation.operands;
    return FindFormat(operands[0])
        ->write(
            operands[1], operands[2], reporter,
            writers::ExportOptions(writers::RowSelection::AllRows(), invocation.options.encoding));
}

}  // namespace tabulon
