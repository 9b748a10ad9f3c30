#pragma once

#include <string>
#include <vector>

#include "Grid.h"
#include "Reporter.h"

namespace tabulon {

// What the command line asked for, once parsed.
struct Invocation {
    std::string command;
    std::vector<std::string> operands;  // the command's own, the table path last
};

// One subcommand: its name, how it is called, and what it runs. A command
// that fills a grid leaves it to be printed; run returns false on failure.
struct CliCommand {
    const char* name;
    const char* operandsUsage;
    const char* summary;
    std::size_t operandCount;
    bool (*run)(const Invocation& invocation, Grid& grid, Reporter& reporter);
};

const std::vector<CliCommand>& CliCommands();

}  // namespace tabulon
