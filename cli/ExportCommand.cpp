/*
 * Sends the export command either to the database export or to the writer of a file format.
 * CheckExportOperands has to run first, because RunExport relies on the format being known and the
 * operands being there.
 */
#include "ExportCommand.h"

#include "DatabaseExport.h"
#include "export/ExportFormats.h"

namespace tabulon {

std::optional<std::string> CheckExportOperands(const Invocation& invocation) {
    const std::string& format = invocation.operands[0];
    // Database formats are taken out first, as FindExportFormat is only asked about file formats
    // and the rules below do not fit exports of several tables.
    if (IsDatabaseFormat(format)) {
        return CheckDatabaseExport(invocation);
    }
    if (!writers::FindExportFormat(format)) {
        return "unknown export format " + format + " (" + writers::ExportFormatNames() +
               "), or sqlite or pgsql into a database";
    }
    const CliOptions& options = invocation.options;
    if (options.withDeleted || !options.tables.empty() || options.pgSchema ||
        options.replaceTables || options.connect) {
        return "--with-deleted, --table, --schema, --replace-tables and --connect are for "
               "exports into databases (sqlite, pgsql)";
    }
    // The exact count is needed here because RunExport reads operands 1 and 2 without looking.
    if (invocation.operands.size() != 3) {
        return "export takes FORMAT TABLE OUT";
    }
    return std::nullopt;
}

bool RunExport(const Invocation& invocation, Grid&, Reporter& reporter) {
    const std::vector<std::string>& operands = invocation.operands;
    if (IsDatabaseFormat(operands[0])) {
        return RunDatabaseExport(invocation, reporter);
    }
    // The result is used without a null test, which holds only for a format that
    // CheckExportOperands accepted.
    return writers::FindExportFormat(operands[0])
        ->write(
            operands[1], operands[2], reporter,
            writers::ExportOptions(writers::RowSelection::AllRows(), invocation.options.encoding));
}

}  // namespace tabulon
