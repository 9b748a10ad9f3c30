#include "CliCommand.h"
#include "DisplayCommands.h"

namespace tabulon {

namespace {

bool RunInfo(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    return ListTableInformation(grid, invocation.operands.back(), reporter);
}

bool RunColumns(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    return ListColumnDefinitions(grid, invocation.operands.back(), reporter);
}

bool RunData(const Invocation& invocation, Grid& grid, Reporter& reporter) {
    return ListTableData(grid, invocation.operands.back(), reporter);
}

}  // namespace

const std::vector<CliCommand>& CliCommands() {
    static const std::vector<CliCommand> commands = {
        {"info", "TABLE", "the table's header: version, date, records, columns, record length",
         1, RunInfo},
        {"columns", "TABLE", "the column definitions: number, name, type, length, precision", 1,
         RunColumns},
        {"data", "TABLE", "the first 1000 records, the last one first, as the viewer lists them",
         1, RunData},
    };
    return commands;
}

}  // namespace tabulon
