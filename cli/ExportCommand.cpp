#include "ExportCommand.h"

#include "export/ExportFormats.h"

namespace tabulon {

std::optional<std::string> CheckExportOperands(const Invocation& invocation) {
    if (writers::FindExportFormat(invocation.operands[0])) {
        return std::nullopt;
    }
    return "unknown export format " + invocation.operands[0] + " (" + writers::ExportFormatNames() +
           ")";
}

bool RunExport(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::vector<std::string>& operands = invocation.operands;
    return writers::FindExportFormat(operands[0])
        ->write(
            operands[1], operands[2], reporter,
            writers::ExportOptions(writers::RowSelection::AllRows(), invocation.options.encoding));
}

}  // namespace tabulon
